#include "platform/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/log.h"

namespace {
// What strtod takes beyond plain decimals: leading spaces and '+', "inf", "nan" and hex digits.
bool PlainDecimal(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    return true;
}
}  // namespace

bool ParseWholeNumber(std::string_view text, long min, long max, long& out, std::string& why) {
    long n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || stop != end || n < min || n > max) {
        why = Format("want a whole number from %ld to %ld", min, max);
        return false;
    }
    out = n;
    return true;
}

bool ParseNumber(std::string_view text, double min, double max, double& out, std::string& why) {
    double d = 0;
    bool ok = PlainDecimal(text);
    if (ok) {
        const std::string terminated(text);  // strtod wants the terminator; from_chars for doubles is not
                                             // on every toolchain we build for
        char* stop = nullptr;
        errno = 0;
        d = std::strtod(terminated.c_str(), &stop);
        ok = stop == terminated.c_str() + terminated.size() && errno == 0 && std::isfinite(d) && d >= min &&
             d <= max;
    }
    if (!ok) {
        why = Format("want a number from %g to %g", min, max);
        return false;
    }
    out = d;
    return true;
}
