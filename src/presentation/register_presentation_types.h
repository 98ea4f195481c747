// Registers the sound, haptic and effect tables, analytics, splash and frame counter for scene files.
#pragma once

void RegisterPresentationTypes();
