// VaboEventsManager: every analytics event of the game, sent to the publisher and stats SDKs with a
// log line each; lives across scene loads and counts minutes played on real time.
// Cost: an event is one or two SDK calls and one or two log lines; the play-time routine wakes once
// a minute.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"

class VaboEventsManager : public Component {
public:
    /// The first manager created in the run, or null once it is destroyed; kept across scene loads.
    static inline VaboEventsManager* instance = nullptr;

    /// Prefix of the lines about the publisher's SDK.
    static constexpr const char* kVaboTag = "[VaboAnalitycs] - ";
    /// Prefix of the lines about the stats SDK.
    static constexpr const char* kStatsTag = "[Stats] - ";

    // Events. Each goes through `instance`; with none in the run they do nothing.
    static void CallGameplayStarted();
    static void CallTutorialStepStarted(int activeTutorialIndex);
    static void CallTutorialStepCompleted(int tutorialIndex);
    /// "RoomOpened: Room Index: R Room Name: N"; the caller passes the game controller's roomCount and
    /// lastRoomOpened (a null room gives an empty name).
    static void CallProgressionEvent(int roomCount, const GameObject* lastRoomOpened);
    static void CallUpgradeEvent(const std::string& text);
    /// Design event `eventName` + the value's text (an empty optional adds nothing).
    template <class T>
    static void CustomEvent(const std::string& eventName, const T& value);
    static void CustomEvent_Vabo(const std::string& _name, int _index);

    /// Starts the minutes-played routine once per manager.
    void StartPlayTimeForAnalytics();
    /// Whole minutes of play reported so far.
    int minutesReported() const { return playTime; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Routine PlayTimeRoutine();
    static void SendCustom(const std::string& eventName, const std::string& valueText);
    template <class T>
    static std::string TextOf(const T& value);
    static std::string TextOfFloat(double value);

    bool playtimeProgressionStarted = false;
    int playTime = 0;  ///< Whole minutes reported so far.
};

template <class T>
struct VaboIsOptional : std::false_type {};
template <class T>
struct VaboIsOptional<std::optional<T>> : std::true_type {};

template <class T>
std::string VaboEventsManager::TextOf(const T& value) {
    if constexpr (VaboIsOptional<T>::value)
        return value ? TextOf(*value) : std::string();
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_integral_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_floating_point_v<T>)
        return TextOfFloat(static_cast<double>(value));
    else if constexpr (std::is_same_v<T, std::nullptr_t>)
        return std::string();
    else if constexpr (std::is_pointer_v<T>)
        return value ? std::string(value) : std::string();
    else
        return std::string(value);
}

/// An absent value (nullptr, an empty optional, a null text) sends just the event name.
template <class T>
void VaboEventsManager::CustomEvent(const std::string& eventName, const T& value) {
    SendCustom(eventName, TextOf(value));
}
