// The tutorial: its saved step, step completion, the markers, the player's arrow and the step events.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/register_tutorial_types.h"
#include "core/tutorial_controller.h"
#include "core/tutorial_point.h"
#include "feedback/register_feedback_types.h"
#include "platform/analytics/analytics.h"
#include "platform/analytics/analytics_event.h"
#include "platform/log.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"
#include "platform/tween/tween_manager.h"
#include "player/register_player_types.h"
#include "player/tutorial_indicator.h"
#include "presentation/register_presentation_types.h"
#include "support/log_capture.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kKey = "activeTutorialIndex";

struct Marker {
    int index;
    bool saveStep = true;
    bool instant = true;
    Vec3 position{10, 0, 0};
};

struct SceneSetup {
    int sceneStep = 0;
    bool enabled = true;
    std::vector<Marker> markers;
    bool analytics = false;
};

std::string Vec(Vec3 v) {
    return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
}

// Controller, office site (inactive), pointing hand, the player with its arrow at the origin, and one
// object per marker ("Point<i>" with a child "View").
std::string SceneText(const SceneSetup& s) {
    std::string objects =
        R"({ "name": "Tutorial", "components": [ { "type": "TutorialController", "tutrialEnabled": )" +
        std::string(s.enabled ? "true" : "false") +
        R"(, "startTutorialAtStart": true, "activeTutorialIndex": )" + std::to_string(s.sceneStep) +
        R"(, "principlesOffice": "Office", "handObject": "Hand" } ] },
        { "name": "Office", "active": false },
        { "name": "Hand" },
        { "name": "Player", "components": [
            { "type": "PlayerController", "tutorialIndicator": "#self" },
            { "type": "Indicator", "distanceToHide": 1.5, "indicatorObj": "Player/Arrow" } ],
          "children": [ { "name": "Arrow", "active": false } ] })";
    for (const Marker& m : s.markers) {
        const std::string name = "Point" + std::to_string(m.index);
        objects += R"(, { "name": ")" + name + R"(", "position": )" + Vec(m.position) +
                   R"(, "components": [ { "type": "TutorialPoint", "tutorialPointIndex": )" +
                   std::to_string(m.index) + R"(, "saveStep": )" + (m.saveStep ? "true" : "false") +
                   R"(, "findInstantlyNextTutorialPoint": )" + (m.instant ? "true" : "false") +
                   R"(, "tutorialView": ")" + name + R"(/View" } ], "children": [ { "name": "View" } ] })";
    }
    if (s.analytics)
        objects += R"(, { "name": "Analytics", "components": [ { "type": "VaboEventsManager" } ] })";
    return R"({ "objects": [ )" + objects + " ] }";
}

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The indicator first: the player's reference to it names its type.
        RegisterTutorialTypes();
        RegisterPlayerTypes();
        RegisterFeedbackTypes();
        RegisterPresentationTypes();
    }

    /// A fresh world from `s` on the test's store; no frame has run yet.
    void Load(const SceneSetup& s) {
        world = std::make_unique<World>();
        std::string error;
        ASSERT_TRUE(LoadSceneText(*world, SceneText(s), "test.json", error)) << error;
        tutorial = TutorialController::instance;
        indicator = world->Find("Player")->GetComponent<Indicator>();
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->Frame(kDt, kDt);
    }

    GameObject* Obj(const std::string& path) const { return world->Find(path); }
    bool ViewShown(int index) const { return Obj("Point" + std::to_string(index) + "/View")->activeSelf(); }
    Transform* PointTransform(int index) const { return &Obj("Point" + std::to_string(index))->transform(); }
    bool ArrowShown() const { return Obj("Player/Arrow")->activeSelf(); }
    std::optional<int> Saved() const {
        if (!store.HasKey(kKey)) return std::nullopt;
        return store.GetInt(kKey, -100);
    }
    int Warnings() const {
        int n = 0;
        for (const LogLine& l : log)
            if (l.level == LogLevel::Warning) ++n;
        return n;
    }

    MemorySaveStore store;
    CurrentSaveStore::Scope scope{&store};
    LogCapture capture;
    std::vector<LogLine>& log = capture.lines;
    std::unique_ptr<World> world;
    TutorialController* tutorial = nullptr;
    Indicator* indicator = nullptr;
};

// The step is read when the controller is activated, so the first ticks of other parts see it.
TEST_F(TutorialTest, SavedStepIsKnownBeforeAnyFirstTick) {
    struct Case {
        std::optional<int> saved;
        int sceneStep;
        int want;
        bool officeOpen;
        bool handShown;
    };
    const Case cases[] = {
        {std::nullopt, 3, 3, false, true},  // nothing saved: the scene's value
        {5, 0, 5, false, true},
        {6, 0, 6, true, true},   // a returning player finds the office site again
        {8, 0, 8, true, false},  // past the upgrade step the hand stays hidden
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        if (c.saved) store.SetInt(kKey, *c.saved);
        Load({c.sceneStep, true, {{c.want}}});
        EXPECT_EQ(tutorial->activeTutorialIndex, c.want) << c.want;
        EXPECT_EQ(Obj("Office")->activeSelf(), c.officeOpen) << c.want;
        EXPECT_EQ(Obj("Hand")->activeSelf(), c.handShown) << c.want;
        EXPECT_FALSE(tutorial->activeTutorialPoint) << "the marker is chosen on the first tick";
        Frames();
        EXPECT_EQ(tutorial->activeTutorialPoint.Get(),
                  Obj("Point" + std::to_string(c.want))->GetComponent<TutorialPoint>());
    }
}

TEST_F(TutorialTest, StepIsLoadedAgainEachTimeTheControllerIsActivated) {
    Load({0, true, {{0}}});
    Obj("Tutorial")->SetActive(false);
    store.SetInt(kKey, 7);
    Obj("Tutorial")->SetActive(true);
    EXPECT_EQ(tutorial->activeTutorialIndex, 7);
    EXPECT_TRUE(Obj("Office")->activeSelf());
}

// A damaged or foreign save must not pick a step the tutorial does not have.
TEST_F(TutorialTest, OutOfRangeSavedStepIsClampedWithOneWarning) {
    struct Case {
        int saved;
        int want;
        int warnings;
    };
    const Case cases[] = {{-3, 0, 1}, {-1, 0, 1}, {40, 12, 1}, {12, 12, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        log.clear();
        store.SetInt(kKey, c.saved);
        Load({0, true, {{0}, {12}}});  // a stray marker numbered past the last step
        EXPECT_EQ(tutorial->activeTutorialIndex, c.want) << c.saved;
        EXPECT_EQ(Warnings(), c.warnings) << c.saved;
        Frames();
        if (c.want == 12) {
            EXPECT_FALSE(tutorial->activeTutorialPoint) << "no marker after the last step";
            EXPECT_FALSE(ArrowShown());
        }
        tutorial->OnCompleteTutorialStep(-1);
        tutorial->OnCompleteTutorialStep(-1);
        // Step 0 completes once (no marker for step 1); at the end nothing moves past 12.
        EXPECT_EQ(tutorial->activeTutorialIndex, c.want == 0 ? 1 : 12) << c.saved;
        // Only a completion writes the step; the damaged value is left until then.
        EXPECT_EQ(Saved(), c.want == 0 ? 1 : c.saved) << c.saved;
    }
}

TEST_F(TutorialTest, CompletingAStepAdvancesSavesWhenAskedAndShowsTheNextMarker) {
    Load(
        {0, true, {{0, true, true, {10, 0, 0}}, {1, false, true, {0, 0, 10}}, {2, true, true, {-10, 0, 0}}}});
    Frames();
    EXPECT_TRUE(ViewShown(0));
    EXPECT_FALSE(ViewShown(1));
    EXPECT_FALSE(ViewShown(2));
    EXPECT_EQ(indicator->target.Get(), PointTransform(0));

    tutorial->OnCompleteTutorialStep(1);  // another step's action: ignored
    EXPECT_EQ(tutorial->activeTutorialIndex, 0);
    EXPECT_TRUE(ViewShown(0));

    tutorial->OnCompleteTutorialStep(0);
    EXPECT_EQ(tutorial->activeTutorialIndex, 1);
    EXPECT_EQ(Saved(), 1);
    EXPECT_FALSE(ViewShown(0));
    EXPECT_TRUE(ViewShown(1));
    EXPECT_EQ(indicator->target.Get(), PointTransform(1));

    tutorial->OnCompleteTutorialStep(-1);  // whatever is current; this marker does not save
    EXPECT_EQ(tutorial->activeTutorialIndex, 2);
    EXPECT_EQ(Saved(), 1);
    EXPECT_FALSE(ViewShown(1));
    EXPECT_TRUE(ViewShown(2));

    // A restart resumes at the last saved step.
    Load({0, true, {{0}, {1}, {2}}});
    EXPECT_EQ(tutorial->activeTutorialIndex, 1);
}

// Without an instant search the old marker stays current and takes the next completion with its flags.
TEST_F(TutorialTest, MarkerWithoutInstantSearchStaysCurrentUntilASearch) {
    Load({0, true, {{0, false, false}, {1, true, true}}});
    Frames();
    tutorial->OnCompleteTutorialStep(0);
    EXPECT_EQ(tutorial->activeTutorialIndex, 1);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(tutorial->activeTutorialPoint.Get(), Obj("Point0")->GetComponent<TutorialPoint>());
    EXPECT_EQ(indicator->target.Get(), PointTransform(0));
    EXPECT_FALSE(ViewShown(1));

    tutorial->FindActiveTutorialPoint();
    EXPECT_TRUE(ViewShown(1));
    EXPECT_EQ(indicator->target.Get(), PointTransform(1));
}

TEST_F(TutorialTest, DisabledTutorialSelectsNothingAndNeverAdvances) {
    store.SetInt(kKey, 3);
    Load({0, false, {{3}}});
    Frames();
    tutorial->OnCompleteTutorialStep(3);
    tutorial->OnCompleteTutorialStep(-1);
    EXPECT_EQ(tutorial->activeTutorialIndex, 3);
    EXPECT_FALSE(ViewShown(3));
    EXPECT_FALSE(indicator->target);
}

TEST_F(TutorialTest, ArrowShowsAndTurnsOnlyWhileTheMarkerIsFarOnTheGround) {
    struct Case {
        Vec3 marker;
        bool haveMax;
        float max;
        bool shown;
    };
    const Case cases[] = {
        {{10, 0, 0}, false, 0, true},
        {{1, 0, 1}, false, 0, false},     // within distanceToHide (1.5) on the ground
        {{1.5f, 0, 0}, false, 0, false},  // exactly at the distance counts as reached
        {{0, 30, 0}, false, 0, false},    // straight above: height alone never shows it
        {{1, -20, 0}, false, 0, false},
        {{500, 0, 0}, false, 0, true},  // no upper limit
        {{20, 0, 0}, true, 10, false},  // beyond the upper limit
        {{8, 0, 0}, true, 10, true},
        {{8, 6, 0}, true, 9, false},  // the upper limit is measured in a straight line (10)
    };
    Load({0, true, {{0}}});
    Frames();
    for (const Case& c : cases) {
        indicator->haveMaxDistance = c.haveMax;
        indicator->maxDistanceToHide = c.max;
        PointTransform(0)->SetPosition(c.marker);
        Frames();
        EXPECT_EQ(ArrowShown(), c.shown) << c.marker.x << "," << c.marker.y << "," << c.marker.z;
        if (c.shown) {
            const Vec3 aim = glm::normalize(c.marker - Obj("Player/Arrow")->transform().position());
            EXPECT_GT(glm::dot(Obj("Player/Arrow")->transform().forward(), aim), 0.999f) << c.marker.x;
        }
    }
}

TEST_F(TutorialTest, ArrowFollowsTheCurrentMarkerAndHidesWithoutOne) {
    Load({0, true, {{0, true, true, {10, 0, 0}}, {1, true, true, {0, 0, -10}}}});
    Transform& arrow = Obj("Player/Arrow")->transform();
    Frames();
    EXPECT_TRUE(ArrowShown());
    EXPECT_GT(glm::dot(arrow.forward(), Vec3(1, 0, 0)), 0.999f);

    // The player walks: the arrow keeps pointing at the same marker.
    Obj("Player")->transform().SetPosition({10, 0, 10});
    Frames();
    EXPECT_GT(glm::dot(arrow.forward(), Vec3(0, 0, -1)), 0.999f);

    Obj("Player")->transform().SetPosition({0, 0, 0});
    tutorial->OnCompleteTutorialStep(0);
    Frames();
    EXPECT_GT(glm::dot(arrow.forward(), Vec3(0, 0, -1)), 0.999f);

    world->DestroyImmediate(Obj("Point1"));  // a marker removed with its room
    Frames();
    EXPECT_FALSE(ArrowShown());
}

// Quick hide-and-show at the edge of the hiding distance must not leave the arrow at a punched size.
TEST_F(TutorialTest, ArrowKeepsItsSizeThroughRepeatedPops) {
    for (int shownFrames : {4, 5, 6}) {  // hide at different phases of the punch
        Load({0, true, {{0, true, true, {10, 0, 0}}}});
        Transform& arrow = Obj("Player/Arrow")->transform();
        Frames(shownFrames);
        PointTransform(0)->SetPosition({1, 0, 0});
        Frames();
        EXPECT_FALSE(ArrowShown());
        PointTransform(0)->SetPosition({10, 0, 0});
        Frames(40);
        EXPECT_TRUE(ArrowShown());
        EXPECT_NEAR(arrow.localScale().x, 1.0f, 1e-4f) << shownFrames;
        EXPECT_NEAR(arrow.localScale().z, 1.0f, 1e-4f) << shownFrames;
    }
}

TEST_F(TutorialTest, LastStepEndsTheTutorialCleanly) {
    for (bool instant : {true, false}) {
        store.SetInt(kKey, 11);
        Load({0, true, {{10}, {11, true, instant}}});
        Frames();
        EXPECT_TRUE(ArrowShown());
        tutorial->OnCompleteTutorialStep(11);
        EXPECT_EQ(tutorial->activeTutorialIndex, 12);
        EXPECT_EQ(Saved(), 12);
        EXPECT_FALSE(ViewShown(11));
        if (instant) {
            EXPECT_FALSE(tutorial->activeTutorialPoint);
            EXPECT_FALSE(indicator->target);
            Frames();
            EXPECT_FALSE(ArrowShown());
        }
        // Callers keep calling on every occurrence of their action.
        tutorial->OnCompleteTutorialStep(-1);
        tutorial->OnCompleteTutorialStep(12);
        tutorial->FindActiveTutorialPoint();
        tutorial->OnCompleteTutorialStep(-1);
        EXPECT_EQ(tutorial->activeTutorialIndex, 12) << instant;
        EXPECT_EQ(Saved(), 12) << instant;
        EXPECT_FALSE(ViewShown(10));
    }
}

// With an instant search the next step's start goes out before this step's completion.
TEST_F(TutorialTest, StepEventsGoOutInOrder) {
    store.SetInt(kKey, 4);
    Load({0, true, {{4}, {5}}, true});
    auto& sink = world->GetOrCreate<Analytics>().AddSink(std::make_unique<RecordingSink>());
    Frames();
    tutorial->OnCompleteTutorialStep(4);
    tutorial->OnCompleteTutorialStep(4);  // already done: no events

    std::vector<std::string> got;
    for (const AnalyticsEvent& e : sink.events) {
        std::string line = std::string(AnalyticsSdkName(e.sdk)) + " " + e.event;
        if (e.fields.contains("step")) line += " " + e.fields["step"].dump();
        if (e.fields.contains("id")) line += " " + e.fields["id"].get<std::string>();
        got.push_back(line);
    }
    const std::vector<std::string> want = {
        "publisher TutorialStepStarted 4", "stats DesignEvent TutorialStepStarted: 4",
        "publisher TutorialStepStarted 5", "stats DesignEvent TutorialStepStarted: 5",
        "publisher TutorialStepCompleted", "stats DesignEvent TutorialStepCompleted: 4",
    };
    EXPECT_EQ(got, want);
}

// Without an analytics manager the tutorial runs the same.
TEST_F(TutorialTest, RunsWithoutAnAnalyticsManager) {
    Load({0, true, {{0}, {1}}});
    Frames();
    tutorial->OnCompleteTutorialStep(0);
    EXPECT_EQ(tutorial->activeTutorialIndex, 1);
    EXPECT_TRUE(ViewShown(1));
}

}  // namespace
