#include "platform/haptics/haptics.h"

// A desktop has nothing to vibrate: every request is logged.
std::unique_ptr<HapticsBackend> MakePlatformHaptics() { return std::make_unique<LogHaptics>(); }
