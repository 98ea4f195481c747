// Registers the splash and the frame counter for scene files.
#pragma once

void RegisterPresentationTypes();
