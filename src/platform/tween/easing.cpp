/*
 * Turns an easing value into its name through a table in enum order, so the enum, kEaseCount and
 * the table must change together.
 */
#include "platform/tween/easing.h"

const char* EaseName(Ease e) {
    static const char* const names[kEaseCount] = {
        "Linear",       "InSine",    "OutSine",    "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",      "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InExpo",
        "OutExpo",      "InOutExpo", "InBack",     "OutBack",    "InOutBack", "InElastic",  "OutElastic",
        "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce"};
    const int i = static_cast<int>(e);
    // Values outside the table give "?".
    return i >= 0 && i < kEaseCount ? names[i] : "?";
}
