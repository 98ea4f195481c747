// Registers the particle effect and its emitter shapes for scene files.
// Cost: start-up only.
#pragma once

void RegisterFxTypes();
