// Numbers read from text a person typed (flags, input scripts): strict, base 10 and range-checked, so
// "4294967297" never wraps to 1, "010" is ten and "nan" is refused. Cost: one conversion.
#pragma once

#include <string>
#include <string_view>

/// A whole number in base 10: digits with an optional leading '-', nothing else (no spaces, '+', octal or
/// hex). False when malformed or outside [min, max], with `why` saying what is wanted.
bool ParseWholeNumber(std::string_view text, long min, long max, long& out, std::string& why);
/// A finite decimal number ("0.25", "-3", "1e-3") with nothing around it. False when malformed, infinite,
/// NaN or outside [min, max], with `why` saying what is wanted.
bool ParseNumber(std::string_view text, double min, double max, double& out, std::string& why);
