// Analytics events: what reaches each SDK, in which order, and the log lines beside them.
#include <memory>
#include <optional>
#include <string>

#include "../core/core_fixture.h"
#include "platform/analytics/analytics.h"

namespace {

// Connects one recording sink to the world and creates one manager. The order matters: creating
// the manager already sends an event, which a sink added later would miss. Tests then use the
// static calls, which find the manager through `instance`.
class VaboTest : public CoreTest {
protected:
    VaboTest() {
        // The world's Analytics takes the sink over, so `sink` is a borrowed pointer that is valid
        // only while the world lives.
        sink = &world.GetOrCreate<Analytics>().AddSink(std::make_unique<RecordingSink>());
        vabo = world.CreateObject("Analytics")->AddComponent<VaboEventsManager>();
    }
    // "sdk:event:detail" per event, so a whole sequence compares in one line.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        // Details are added in a fixed order and only when the event has that field, so a started
        // step 5 reads "publisher:TutorialStepStarted:5". Of "parts" only the first shows, so
        // further parts would go unnoticed here.
        for (const AnalyticsEvent& e : sink->events) {
            std::string s = std::string(AnalyticsSdkName(e.sdk)) + ":" + e.event;
            if (e.fields.contains("id")) s += ":" + e.fields["id"].get<std::string>();
            if (e.fields.contains("step")) s += ":" + std::to_string(e.fields["step"].get<int>());
            if (e.fields.contains("status")) s += ":" + e.fields["status"].get<std::string>();
            if (e.fields.contains("parts")) s += ":" + e.fields["parts"][0].get<std::string>();
            out.push_back(s);
        }
        return out;
    }
    // Keeps the Info lines only, so what is logged at other levels does not disturb the
    // comparisons.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const LogLine& l : log)
            if (l.level == LogLevel::Info) out.push_back(l.text);
        return out;
    }
    // Empties both records together, so what the manager's creation sent and logged does not stand
    // at the head of the next expected list.
    void Clear() {
        sink->events.clear();
        log.clear();
    }

    RecordingSink* sink = nullptr;
    VaboEventsManager* vabo = nullptr;
};

using Strings = std::vector<std::string>;

// No frame runs here, so the instance and the initialise event have to be in place as soon as the
// component is added.
TEST_F(VaboTest, CreationInitialisesStatsAndSurvivesLoads) {
    EXPECT_EQ(VaboEventsManager::instance, vabo);
    EXPECT_EQ(Events(), Strings{"stats:Initialise"});
    EXPECT_TRUE(vabo->gameObject().keptAcrossLoads());
}

// Gameplay and tutorial events go to the publisher first and then to stats, while an upgrade goes
// to stats first. CustomEvent_Vabo reaches the publisher only and joins name and value, so "Level"
// and 3 become "Level3".
TEST_F(VaboTest, EachEventSendsItsCallsAndLinesInOrder) {
    Clear();
    VaboEventsManager::CallGameplayStarted();
    VaboEventsManager::CallTutorialStepStarted(5);
    VaboEventsManager::CallTutorialStepCompleted(4);
    VaboEventsManager::CallUpgradeEvent("Player Speed Upgraded  Index: 0");
    VaboEventsManager::CustomEvent_Vabo("Level", 3);
    EXPECT_EQ(Events(),
              (Strings{
                  "publisher:GameplayStarted",
                  "stats:DesignEvent:GameplayStarted",
                  "publisher:TutorialStepStarted:5",
                  "stats:DesignEvent:TutorialStepStarted: 5",
                  "publisher:TutorialStepCompleted",  // the publisher's call has no number of its own
                  "stats:DesignEvent:TutorialStepCompleted: 4",
                  "stats:DesignEvent:Player Speed Upgraded  Index: 0",
                  "publisher:ProgressionEvent:Start:Player Speed Upgraded  Index: 0",
                  "publisher:ProgressionEvent:Start:Level3",
              }));
    // Seven lines stand beside nine events: the publisher's two progression events log nothing at
    // Info. The lines for a completed step leave out the number, although the stats event carries
    // the 4.
    EXPECT_EQ(Lines(), (Strings{
                           "[VaboAnalitycs] - GameplayStarted Event Called!",
                           "[Stats] - GameplayStarted Event Called!",
                           "[VaboAnalitycs] - TutorialStepStarted Event Called! Result: 5",
                           "[Stats] - TutorialStepStarted Event Called! Result: 5",
                           "[VaboAnalitycs] - TutorialStepCompleted Event Called!",
                           "[Stats] - TutorialStepCompleted Event Called!",
                           "[Stats] - Player Speed Upgraded  Index: 0",
                       }));
}

// The number is the one passed in and not derived from the room, so one room can appear with 1 and
// with 2. A null room gives an empty name and keeps the space after the label.
TEST_F(VaboTest, RoomOpenedNamesTheRoomCountAndTheLastRoom) {
    const GameObject* classroom = world.CreateObject("Classroom1");
    Clear();
    VaboEventsManager::CallProgressionEvent(1, classroom);
    VaboEventsManager::CallProgressionEvent(2, classroom);
    VaboEventsManager::CallProgressionEvent(0, nullptr);
    EXPECT_EQ(Events(), (Strings{"stats:DesignEvent:RoomOpened: Room Index: 1 Room Name: Classroom1",
                                 "stats:DesignEvent:RoomOpened: Room Index: 2 Room Name: Classroom1",
                                 "stats:DesignEvent:RoomOpened: Room Index: 0 Room Name: "}));
    EXPECT_EQ(Lines(),
              (Strings{"[Stats] - RoomOpened Event Called! Result: Room Index: 1 Room Name: Classroom1",
                       "[Stats] - RoomOpened Event Called! Result: Room Index: 2 Room Name: Classroom1",
                       "[Stats] - RoomOpened Event Called! Result: Room Index: 0 Room Name: "}));
}

// The value is joined to the name without a separator, so "Coins" and 12 become "Coins12". A float
// has no padding zeros, and an empty optional or a null pointer adds no text.
TEST_F(VaboTest, CustomEventAppendsTheValueText) {
    Clear();
    VaboEventsManager::CustomEvent("Coins", 12);
    VaboEventsManager::CustomEvent("Speed", 4.5f);
    VaboEventsManager::CustomEvent("Name", std::string("Ana"));
    VaboEventsManager::CustomEvent("Nothing", std::optional<int>());
    VaboEventsManager::CustomEvent("Null", nullptr);
    EXPECT_EQ(Events(),
              (Strings{"stats:DesignEvent:Coins12", "stats:DesignEvent:Speed4.5", "stats:DesignEvent:NameAna",
                       "stats:DesignEvent:Nothing", "stats:DesignEvent:Null"}));
    EXPECT_EQ(Lines()[3], "[Stats] - Nothing Event Called! Result: ");
    EXPECT_EQ(Lines()[1], "[Stats] - Speed Event Called! Result: 4.5");
}

// The counter is started twice, and a second one running alongside would send each minute twice.
// The 250 frames of 0.5 s make 125 s of real time: minutes 1 and 2 are reported and the last 5 s
// send nothing.
TEST_F(VaboTest, MinutesPlayedCountOnRealTimeAndStartOnce) {
    vabo->StartPlayTimeForAnalytics();
    vabo->StartPlayTimeForAnalytics();
    Clear();
    // Game time stands still; real time runs 2 minutes 5 seconds.
    for (int i = 0; i < 250; ++i) world.Frame(0, 0.5f);
    EXPECT_EQ(Events(),
              (Strings{"stats:DesignEvent:PlayTimeReached: 1", "stats:DesignEvent:PlayTimeReached: 2"}));
    EXPECT_EQ(Lines(), (Strings{"[Stats] - PlayTimeReached Event Called! Result: 1",
                                "[Stats] - PlayTimeReached Event Called! Result: 2"}));
}

TEST_F(VaboTest, ALaterManagerRemovesItselfAndTheFirstStays) {
    GameObject* second = world.CreateObject("Analytics2");
    second->AddComponent<VaboEventsManager>();
    // The frame lets the removal of the second object take effect before it is looked up.
    world.Frame(0.1f, 0.1f);
    EXPECT_EQ(world.Find("Analytics2"), nullptr);
    EXPECT_EQ(VaboEventsManager::instance, vabo);
    EXPECT_EQ(sink->events.size(), 1u);  // initialised once
}

// Here `next` is built before `old` and outlives it, so the first manager disappears while another
// world already exists. The new manager must then become the instance and not take itself for a
// duplicate.
TEST(VaboLifetime, AManagerLeftFromAnEndedWorldDoesNotCount) {
    // The previous run's manager is gone with its world; the next one takes over.
    auto next = std::make_unique<World>();
    {
        World old;
        old.CreateObject("A")->AddComponent<VaboEventsManager>();
    }
    VaboEventsManager* fresh = next->CreateObject("A")->AddComponent<VaboEventsManager>();
    EXPECT_EQ(VaboEventsManager::instance, fresh);
    // Read a second time, because the answer must not change from one read to the next.
    EXPECT_EQ(VaboEventsManager::instance, fresh);
}

// Uses no fixture, since that would create a manager. The static calls have to cope with a null
// instance, which also requires that managers of earlier tests no longer count.
TEST(VaboNoManager, EventsWithoutAManagerDoNothing) {
    World w;
    VaboEventsManager::CallGameplayStarted();  // must not crash
    VaboEventsManager::CallUpgradeEvent("x");
    EXPECT_EQ(VaboEventsManager::instance, nullptr);
}

}  // namespace
