// Registers the sound, haptic and effect tables and the analytics manager for scene files.
#pragma once

void RegisterFeedbackTypes();
