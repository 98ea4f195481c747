// The argument a scene's action list or a delayed call hands to a bound method.
// Cost: a small variant; a text argument owns its string.
#pragma once

#include <string>
#include <variant>

#include "platform/scene/ref.h"

/// The argument of a bound call: nothing, int, float, bool, text or an object reference.
using CallArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;
