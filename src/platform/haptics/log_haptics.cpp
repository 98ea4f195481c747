/*
 * Writes each vibration request to the debug log, keeping no state.
 */
#include "platform/haptics/haptics_backend.h"
#include "platform/log.h"

void LogHaptics::Vibrate(int milliseconds) { Log::Debug(Format("vibrate %d ms", milliseconds)); }
