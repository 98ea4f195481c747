// The publisher SDK's events: gameplay start, tutorial steps and progression (start/complete/fail).
// Cost: one small JSON object per event, handed to the analytics emitter.
#pragma once

#include <string_view>

#include "platform/analytics/analytics_emitter.h"

enum class ProgressionStatus { Start, Complete, Fail };
/// "Start", "Complete" or "Fail".
const char* ProgressionStatusName(ProgressionStatus s);

class Publisher {
public:
    explicit Publisher(AnalyticsEmitter& out) : out_(out) {}

    /// {"event":"GameplayStarted"}
    void GameplayStarted();
    /// {"event":"TutorialStepStarted","step":N}
    void TutorialStepStarted(int step);
    /// {"event":"TutorialStepCompleted"}: the call names no step, so the record carries none.
    void TutorialStepCompleted();
    /// {"event":"ProgressionEvent","status":"Complete","parts":["Floor1","Library"]}: up to three name
    /// parts; trailing empty parts are left out.
    void ProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2 = {},
                          std::string_view part3 = {});

private:
    AnalyticsEmitter& out_;
};
