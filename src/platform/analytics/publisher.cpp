/*
 * Each call becomes one named event, with its extra JSON keys, passed straight to the emitter. The
 * emitter is held by reference and must outlive this object. Nothing is remembered between calls,
 * so the order of tutorial steps is not checked.
 */
#include "platform/analytics/publisher.h"

const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "?";
}

void Publisher::GameplayStarted() { out_.Emit(AnalyticsSdk::Publisher, "GameplayStarted", {}); }

void Publisher::TutorialStepStarted(int step) {
    out_.Emit(AnalyticsSdk::Publisher, "TutorialStepStarted", {{"step", step}});
}

void Publisher::TutorialStepCompleted() { out_.Emit(AnalyticsSdk::Publisher, "TutorialStepCompleted", {}); }

void Publisher::ProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2,
                                 std::string_view part3) {
    const std::string_view parts[] = {part1, part2, part3};
    // The first part is kept even when empty. "A", "", "" gives ["A"], while "A", "", "C" keeps
    // all three entries.
    size_t count = 3;
    while (count > 1 && parts[count - 1].empty()) --count;
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (size_t i = 0; i < count; ++i) names.push_back(std::string(parts[i]));
    out_.Emit(AnalyticsSdk::Publisher, "ProgressionEvent",
              {{"status", ProgressionStatusName(status)}, {"parts", std::move(names)}});
}
