#include "platform/haptics/haptics.h"

// The web build will return its navigator.vibrate backend here; until then every target logs.
std::unique_ptr<HapticsBackend> MakePlatformHaptics() { return std::make_unique<LogHaptics>(); }
