/*
 * Sends the game's analytics events to the publisher and stats fronts of the Analytics service and
 * logs most of them. The static calls go through the one registered manager to reach its world,
 * and return without effect when there is none. OnCreate registers that manager, initialises stats
 * and keeps the object across scene loads. Separately, a routine started once per manager counts
 * real-time minutes and reports each new total.
 */
#include "feedback/vabo_events_manager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace {
constexpr float kMinuteSeconds = 60.0f;

Analytics* AnalyticsOfManager() {
    VaboEventsManager* m = VaboEventsManager::instance;
    return m ? &m->world().GetOrCreate<Analytics>() : nullptr;
}

void LogVabo(const std::string& rest) { Log::Info(VaboEventsManager::kVaboTag + rest); }
void LogStats(const std::string& rest) { Log::Info(VaboEventsManager::kStatsTag + rest); }
}  // namespace

void VaboEventsManager::OnCreate() {
    // The first manager of the run stays; one that came with a later scene removes itself.
    if (instance && instance != this) {
        world().Destroy(&gameObject());
        // Returns before touching instance or stats, so the manager already registered carries on
        // undisturbed.
        return;
    }
    instance = this;
    world().GetOrCreate<Analytics>().stats().Initialise();
    world().KeepAcrossLoads(&gameObject());
}

void VaboEventsManager::OnDestroy() {
    // A duplicate that removes itself also passes through here, and must not unregister the
    // manager that stays.
    if (instance == this) instance = nullptr;
}

void VaboEventsManager::CallGameplayStarted() {
    Analytics* a = AnalyticsOfManager();
    if (!a) return;
    a->publisher().GameplayStarted();
    LogVabo("GameplayStarted Event Called!");
    a->stats().DesignEvent("GameplayStarted");
    LogStats("GameplayStarted Event Called!");
}

void VaboEventsManager::CallTutorialStepStarted(int activeTutorialIndex) {
    Analytics* a = AnalyticsOfManager();
    if (!a) return;
    const std::string n = std::to_string(activeTutorialIndex);
    a->publisher().TutorialStepStarted(activeTutorialIndex);
    LogVabo("TutorialStepStarted Event Called! Result: " + n);
    a->stats().DesignEvent("TutorialStepStarted: " + n);
    LogStats("TutorialStepStarted Event Called! Result: " + n);
}

void VaboEventsManager::CallTutorialStepCompleted(int tutorialIndex) {
    Analytics* a = AnalyticsOfManager();
    if (!a) return;
    a->publisher().TutorialStepCompleted();
    LogVabo("TutorialStepCompleted Event Called!");
    a->stats().DesignEvent("TutorialStepCompleted: " + std::to_string(tutorialIndex));
    LogStats("TutorialStepCompleted Event Called!");
}

void VaboEventsManager::CallProgressionEvent(int roomCount, const GameObject* lastRoomOpened) {
    Analytics* a = AnalyticsOfManager();
    if (!a) return;
    const std::string rest = "Room Index: " + std::to_string(roomCount) +
                             " Room Name: " + (lastRoomOpened ? lastRoomOpened->name : std::string());
    // Room count 3 and a room named Lab send "RoomOpened: Room Index: 3 Room Name: Lab".
    a->stats().DesignEvent("RoomOpened: " + rest);
    LogStats("RoomOpened Event Called! Result: " + rest);
}

void VaboEventsManager::CallUpgradeEvent(const std::string& text) {
    Analytics* a = AnalyticsOfManager();
    if (!a) return;
    a->stats().DesignEvent(text);
    a->publisher().ProgressionEvent(ProgressionStatus::Start, text);
    LogStats(text);
}

void VaboEventsManager::CustomEvent_Vabo(const std::string& _name, int _index) {
    Analytics* a = AnalyticsOfManager();
    if (!a) return;
    // Name and index are joined with no separator: "Room" and 3 give "Room3".
    a->publisher().ProgressionEvent(ProgressionStatus::Start, _name + std::to_string(_index));
}

void VaboEventsManager::SendCustom(const std::string& eventName, const std::string& valueText) {
    Analytics* a = AnalyticsOfManager();
    if (!a) return;
    a->stats().DesignEvent(eventName + valueText);
    LogStats(eventName + " Event Called! Result: " + valueText);
}

std::string VaboEventsManager::TextOfFloat(double value) {
    // Built by hand so the decimal mark is a point whatever the locale; up to six decimals.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // The scaling below must fit a long long, which ends near 9.22e18; 9e12 times a million is
    // already 9e18. From this size on, the fraction is dropped.
    if (magnitude >= 9e12) return std::to_string(static_cast<long long>(value));
    // Works in whole millionths: 2.05 becomes 2050000, which splits into 2 and a rest of 50000.
    const long long micro = std::llround(magnitude * 1e6);
    // A tiny negative such as -0.0000001 rounds to zero millionths and prints as "0", not "-0".
    std::string out = negative && micro != 0 ? "-" : "";
    out += std::to_string(micro / 1000000);
    long long frac = micro % 1000000;
    if (frac != 0) {
        char digits[8];
        // Padding to six digits keeps the leading zeros: 50000 becomes "050000", and trimming the
        // end leaves "05", so 2.05 reads "2.05". Six digits and the terminator fit the buffer.
        std::snprintf(digits, sizeof digits, "%06lld", frac);
        std::string f(digits);
        while (!f.empty() && f.back() == '0') f.pop_back();
        out += "." + f;
    }
    return out;
}

void VaboEventsManager::StartPlayTimeForAnalytics() {
    if (playtimeProgressionStarted) return;
    // Set before the routine starts, so a repeated call cannot start a second loop that would
    // count each minute twice.
    playtimeProgressionStarted = true;
    StartRoutine(PlayTimeRoutine());
}

Routine VaboEventsManager::PlayTimeRoutine() {
    for (;;) {
        co_await WaitRealtime(kMinuteSeconds);
        // Counted after the wait and before the event, so the first report comes after 60 seconds
        // and says 1.
        ++playTime;
        const std::string n = std::to_string(playTime);
        world().GetOrCreate<Analytics>().stats().DesignEvent("PlayTimeReached: " + n);
        LogStats("PlayTimeReached Event Called! Result: " + n);
    }
}
