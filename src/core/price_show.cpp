// The short money format of the HUD and the build-site labels.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/game_manager.h"

namespace {
constexpr int kSuffixCount = 57;

// "", "k", "M", "B", "T", then "aa".."az", "ba".."bz".
void AppendSuffix(std::string& out, int i) {
    static const char* const kNamed[] = {"", "k", "M", "B", "T"};
    if (i < 5) {
        out += kNamed[i];
        return;
    }
    const int n = i - 5;  // 0..51
    out += static_cast<char>('a' + n / 26);
    out += static_cast<char>('a' + n % 26);
}
}  // namespace

std::string GameManager::PriceShow(int Price) {
    std::string out;
    if (Price < 900) {
        // Shown in full, digit for digit (a float would blur large negative amounts).
        out = std::to_string(Price);
        return out;
    }
    // Each pass divides by 1000 and cuts to one decimal, in 32-bit float as the format is defined.
    float p = static_cast<float>(Price);
    int i = 0;
    do {
        ++i;
        p = std::floor(p / 100.0f) / 10.0f;
    } while (i < kSuffixCount - 1 && p >= 900.0f);
    // p is a whole number of tenths below 900: print it with integer arithmetic so the decimal mark
    // is a point whatever the locale.
    const long tenths = std::lround(static_cast<double>(p) * 10.0);
    char buf[32];
    if (tenths % 10 == 0)
        std::snprintf(buf, sizeof buf, "%ld", tenths / 10);
    else
        std::snprintf(buf, sizeof buf, "%ld.%ld", tenths / 10, tenths % 10);
    out = buf;
    AppendSuffix(out, i);
    return out;
}
