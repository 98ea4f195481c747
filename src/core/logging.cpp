/*
 * Forwards each message unchanged to the platform log's information level.
 */
#include "core/logging.h"

#include "platform/log.h"

void Logging::Log(std::string_view message) { Log::Info(message); }
