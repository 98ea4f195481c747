/*
 * Checks the short text GameManager::PriceShow makes of an amount, first against a table of
 * amounts and then under a locale that writes decimals with a comma. The table sits on the borders
 * where the unit changes, and the locale test puts the process-wide setting back when it ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

#include "core/game_manager.h"

namespace {

struct Case {
    int amount;
    const char* shown;
};
// A unit starts at 900 of the one below, so 900 is 0.9k. Decimals are cut, not rounded (1999 gives
// 1.9k), and a zero decimal is dropped (1099 gives 1k).
constexpr Case kCases[] = {
    {0, "0"},
    {1, "1"},
    {899, "899"},
    {900, "0.9k"},
    {901, "0.9k"},
    {999, "0.9k"},
    {1000, "1k"},
    {1001, "1k"},
    {1099, "1k"},
    {1100, "1.1k"},
    {1999, "1.9k"},
    {12345, "12.3k"},
    {99999, "99.9k"},
    {100000, "100k"},
    {899999, "899.9k"},
    {900000, "0.9M"},
    {999999, "0.9M"},
    {1000000, "1M"},
    {1099999, "1M"},
    {1100000, "1.1M"},
    {12345678, "12.3M"},
    {899999000, "899.9M"},
    // The amount becomes a 32-bit float first: 899 999 999 rounds to 900 000 000.
    {899999999, "0.9B"},
    {900000000, "0.9B"},
    {INT_MAX, "2.1B"},
    // Below 900, negatives included, the amount is shown in full.
    {-1, "-1"},
    {-899, "-899"},
    {-900, "-900"},
    {-12345, "-12345"},
    {INT_MIN, "-2147483648"},
};

TEST(PriceShow, MatchesTheFormatTable) {
    for (const Case& c : kCases) EXPECT_EQ(GameManager::PriceShow(c.amount), c.shown) << c.amount;
}

TEST(PriceShow, DecimalMarkIsAPointInAnyLocale) {
    // Under a decimal-comma locale a printf of the float would show "12,3k".
    struct RestoreLocale {
        // Copied, because later setlocale calls may overwrite the returned text.
        std::string name = std::setlocale(LC_ALL, nullptr);
        ~RestoreLocale() { std::setlocale(LC_ALL, name.c_str()); }
    } restore;
    const char* set = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        set = std::setlocale(LC_ALL, name);
        // An installed locale counts only if it really uses a comma.
        if (set && std::string(std::localeconv()->decimal_point) == ",") break;
        set = nullptr;
    }
    ASSERT_TRUE(set) << "no decimal-comma locale here, so this test would check nothing; "
                        "./run test makes de_DE.UTF-8 (or: locale-gen after enabling it in /etc/locale.gen)";
    EXPECT_EQ(GameManager::PriceShow(12345), "12.3k") << set;
    EXPECT_EQ(GameManager::PriceShow(999999), "0.9M") << set;
    EXPECT_EQ(GameManager::PriceShow(1100000), "1.1M") << set;
}

}  // namespace
