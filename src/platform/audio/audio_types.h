// Registers the audio component and enumeration for scene files.
// Cost: start-up only; calling it again does nothing.
#pragma once

void RegisterAudioTypes();
