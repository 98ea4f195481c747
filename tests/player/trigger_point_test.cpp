// Interaction points: filling while a walker stands on them, cancelling when it leaves early, and the
// player's contacts routed by tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_image.h"
#include "player/trigger_point.h"
#include "player_fixture.h"

namespace player_test {
namespace {

constexpr Vec3 kOnPoint{3, 0, 3};
constexpr Vec3 kAway{-3, 0, -3};

std::string PointScene(float delay, bool canTake, const std::string& walkers) {
    return Format(R"({"objects": [
  {"name": "Log", "components": [{"type": "PlayerTestRecorder"}]},
  {"name": "Point", "tag": "TriggerPoint", "position": [3, 0, 3], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1], "center": [0, 0.5, 0]},
    {"type": "TriggerPoint", "delayOnTriggerPreparing": %g, "canTake": %s, "playerIndexList": %s,
     "fillerImg": "Point/Filler",
     "actionAfter_EnterOnTrigger": [{"target": "Log", "method": "Enter"}],
     "actionAfter_StopOnTrigger": [{"target": "Log", "method": "Stop"}],
     "actionAfter_CancelPreparingTrigger": [{"target": "Log", "method": "Cancel"}],
     "actionAfter_LeaveTrigger": [{"target": "Log", "method": "Leave"}]}],
   "children": [{"name": "Filler", "components": [{"type": "UiImage", "fillAmount": 0}]}]}
]})",
                  delay, canTake ? "true" : "false", walkers.c_str());
}

struct PointWorld : PlayerWorld {
    PointWorld(float delay, bool canTake, const std::string& walkers)
        : PlayerWorld(PointScene(delay, canTake, walkers)) {
        player().SetPosition(kAway);
        Frame();
    }
    TriggerPoint& point() { return *Object("Point").GetComponent<TriggerPoint>(); }
    float fill() { return Object("Point/Filler").GetComponent<UiImage>()->fillAmount; }
    const std::string& calls() { return Object("Log").GetComponent<Recorder>()->log; }
    // The player walks on or off by being moved there; a cleaner calls the point as cleaners do.
    void Arrive(int walker) {
        if (walker == 0)
            player().SetPosition(kOnPoint);
        else
            point().TriggerEnter(walker);
        Frame();
    }
    void Depart(int walker) {
        if (walker == 0)
            player().SetPosition(kAway);
        else
            point().TriggerExit(walker);
        Frame();
    }
};

struct PointCase {
    const char* name;
    float delay;
    bool canTake;
    const char* walkers;  // playerIndexList
    int walker;           // 0 the player, 1 a cleaner
    float stay;           // seconds on the point
    const char* calls;    // actions fired, in order, once the walker has left
    float fillHalfWay;    // filler at half the delay (or half the stay)
};

TEST(TriggerPointFill, FillsWhileSomeoneStaysAndCancelsWhenTheyLeaveEarly) {
    const PointCase cases[] = {
        {"leaves after half the delay", 1, true, "[0]", 0, 0.5f, "enter,cancel", 0.5f},
        {"stays the whole delay", 1, true, "[0]", 0, 1.3f, "enter,stop,leave", 0.5f},
        {"cannot take", 1, false, "[0]", 0, 1.3f, "enter,leave", 0},
        {"cleaner at a player-only point", 1, true, "[0]", 1, 1.3f, "", 0},
        {"cleaner at a shared point", 1, true, "[0, 1]", 1, 1.3f, "enter,stop,leave", 0.5f},
        {"no delay", 0, true, "[0]", 0, 0.5f, "enter,stop,cancel", 0},
    };
    for (const PointCase& c : cases) {
        PointWorld w(c.delay, c.canTake, c.walkers);
        ASSERT_TRUE(w.loaded) << c.name;
        w.point().activePlayerIndex = -1;
        w.Arrive(c.walker);
        const float half = (c.delay > 0 ? c.delay : c.stay) / 2;
        w.Seconds(half - kDt);
        EXPECT_NEAR(w.fill(), c.fillHalfWay, 0.03f) << c.name;
        w.Seconds(c.stay - half);
        if (c.delay <= 0) {
            w.point().TriggerEnter(c.walker);  // entering again before leaving does nothing
            w.Frame();
        }
        w.Depart(c.walker);
        EXPECT_EQ(w.calls(), c.calls) << c.name;
        EXPECT_EQ(w.point().activePlayerIndex, std::string(c.calls).empty() ? -1 : c.walker) << c.name;
        EXPECT_FALSE(w.point().preparing()) << c.name;
        w.Seconds(0.25f);
        EXPECT_NEAR(w.fill(), 0, 1e-4f) << c.name << ": the filler is empty afterwards";
    }
}

TEST(TriggerPointFill, CancelDrainsTheFillerOverAFifthOfASecond) {
    PointWorld w(1, true, "[0]");
    w.Arrive(0);
    w.Seconds(0.6f);
    const float before = w.fill();
    EXPECT_NEAR(before, 0.6f, 0.03f);
    w.Depart(0);
    w.Frames(4);  // 0.1 s after the cancel: part of the way down
    EXPECT_LT(w.fill(), before);
    EXPECT_GT(w.fill(), 0);
    w.Frames(7);
    EXPECT_NEAR(w.fill(), 0, 1e-5f);
}

TEST(TriggerPointFill, OnePreparationAtATimeAndAnyAllowedWalkerLeavingEndsIt) {
    PointWorld w(1, true, "[0, 1]");
    w.Arrive(1);  // a cleaner starts
    EXPECT_EQ(w.point().activePlayerIndex, 1);
    w.Arrive(0);  // the player joins: ignored while the cleaner's preparation runs
    EXPECT_EQ(w.point().activePlayerIndex, 1);
    w.Seconds(0.3f);
    w.Depart(0);  // the player leaving still ends the cleaner's preparation
    EXPECT_EQ(w.calls(), "enter,cancel");
    w.Seconds(1.2f);
    w.Depart(1);
    EXPECT_EQ(w.calls(), "enter,cancel,leave") << "no stop action ever fired";
}

TEST(PlayerContacts, ConstructionContactReachesTheSiteHookOncePerEntryAndExit) {
    // The player touches the site with both its controller and its trigger volume; the site has no
    // build-site component, so each routed call shows up as one warning.
    PlayerWorld w(R"({"objects": [
      {"name": "Site", "tag": "Construction", "position": [3, 0, 3],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]}]})");
    ASSERT_TRUE(w.loaded);
    w.player().SetPosition(kAway);
    w.Frame();
    w.player().SetPosition(kOnPoint);
    w.Frames(3);
    EXPECT_EQ(w.Warnings("OnTriggerEnterConstruction"), 1);
    w.player().SetPosition(kAway);
    w.Frames(3);
    EXPECT_EQ(w.Warnings("OnTriggerExitConstruction"), 1);
}

TEST(PlayerKick, MovesAcrossTheFloorWithTheControllerOffMeanwhile) {
    PlayerWorld w;
    w.player().SetPosition({0, 0, 0});
    w.Frames(3);
    const float y = w.player().position().y;
    CharacterController& controller = *w.movement().characterController;
    PlayerController::instance->KickPlayer({2, 5, -1});
    EXPECT_FALSE(controller.enabled());
    w.Frame();
    EXPECT_FALSE(controller.enabled()) << "on again only at the end of the next frame";
    w.Frame();
    EXPECT_TRUE(controller.enabled());
    EXPECT_NEAR(w.player().position().x, 2, 1e-4f);
    EXPECT_NEAR(w.player().position().y, y, 0.05f) << "the height does not change";
    EXPECT_NEAR(w.player().position().z, -1, 1e-4f);
}

}  // namespace
}  // namespace player_test
