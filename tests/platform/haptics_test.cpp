/*
 * Sends one table of durations through the Haptics service of a fresh World and checks what
 * reaches a recording backend or the debug log, where zero and negative requests must leave no
 * trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/haptics/haptics.h"
#include "platform/log.h"
#include "support/log_capture.h"

namespace {

// The smallest int is written as a subtraction: the literal 2147483648 does not fit in a 32-bit
// int, so negating it would give a wider type.
constexpr int kRequests[] = {40, 0, -5, 1, 1000, -2147483647 - 1};

TEST(Haptics, RecorderKeepsPositiveDurationsInOrder) {
    World world;
    Haptics& haptics = world.GetOrCreate<Haptics>();
    auto* rec = new RecordingHaptics;
    haptics.SetBackend(std::unique_ptr<HapticsBackend>(rec));
    for (int ms : kRequests) haptics.Vibrate(ms);
    EXPECT_EQ(rec->calls, (std::vector<int>{40, 1, 1000}));
}

TEST(Haptics, DesktopBackendWritesOneDebugLinePerRequest) {
    LogCapture log(LogLevel::Debug);
    World world;
    Haptics& haptics = world.GetOrCreate<Haptics>();
    haptics.SetBackend(std::make_unique<RecordingHaptics>());
    haptics.SetBackend(nullptr);  // back to the platform backend
    for (int ms : kRequests) haptics.Vibrate(ms);
    std::vector<std::string> texts;
    for (const LogLine& l : log.lines) {
        EXPECT_EQ(l.level, LogLevel::Debug) << l.text;
        texts.push_back(l.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"vibrate 40 ms", "vibrate 1 ms", "vibrate 1000 ms"}));
}

}  // namespace
