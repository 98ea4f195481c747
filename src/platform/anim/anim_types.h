// Registers the animator, its animation-set records and their enumerations for scene files.
// Cost: start-up only.
#pragma once

void RegisterAnimTypes();
