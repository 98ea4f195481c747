// The autoplay bot's eyes and legs on the real school scene: what it reads from a fresh start, and how it
// walks with the joystick round walls and through doors into a room whose area is still closed.
#include <gtest/gtest.h>

#include <string>

#include "autoplay/autoplay_bot.h"
#include "autoplay/seen_scene.h"
#include "autoplay/stick_walker.h"
#include "core/school_scene.h"

namespace {

TEST(AutoplaySeenScene, ReadsShownAmountsAsTheHudWritesThem) {
    struct Case {
        const char* shown;
        int amount;
    };
    const Case cases[] = {{"0", 0},          {"899", 899},       {"0.9k", 900},      {"12.3k", 12300},
                          {"2.5M", 2500000}, {"7B", 2000000000}, {"MAX", -1},        {"", -1},
                          {" 40", 40},       {"3/4", -1},        {"1aa", 2000000000}};
    for (const Case& c : cases) EXPECT_EQ(ReadShownAmount(c.shown), c.amount) << c.shown;
}

TEST(AutoplaySeenScene, AFreshStartShowsTheTutorialPileAndItsMarker) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    SeenScene seen;
    LookAtScene(s.world, seen);
    ASSERT_TRUE(seen.inGame);
    EXPECT_EQ(seen.money, 0);
    EXPECT_EQ(seen.tutorialStep, 0);
    EXPECT_FLOAT_EQ(seen.markerAt.x, 3);
    EXPECT_FLOAT_EQ(seen.markerAt.z, -3);
    ASSERT_EQ(seen.piles.size(), 1u);
    EXPECT_EQ(seen.piles[0].amount, 100);
    EXPECT_EQ(seen.piles[0].object->transform().Path(), "School/TutorialMoney/PickUp");
    EXPECT_TRUE(seen.hasEntrance);
    EXPECT_EQ(seen.capacity, 0);
    EXPECT_TRUE(seen.sites.empty()) << "Classroom 1's site shows once the pile is collected";
    EXPECT_TRUE(seen.tidyPoints.empty());
    EXPECT_EQ(seen.roomsOpen, 0);
    EXPECT_EQ(seen.roomsTotal, 10) << "one room per build site of docs/school.md";
    EXPECT_EQ(seen.booksCarried, 0);
}

// Cleaners show once hired: the bot sees where each one stands, which way she walks between two looks
// and whether her broom is out.
TEST(AutoplaySeenScene, SeesHiredCleanersTheirWayAndBroom) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    SeenScene seen;
    LookAtScene(s.world, seen);
    EXPECT_TRUE(seen.cleaners.empty()) << "none is hired at the start";

    GameObject* cleaner = s.world.Find("School/Cleaners/Cleaner_GroundWing");
    ASSERT_NE(cleaner, nullptr);
    cleaner->SetActive(true);
    cleaner->transform().SetPosition(Vec3(-12, 0, 1));
    LookAtScene(s.world, seen);
    ASSERT_EQ(seen.cleaners.size(), 1u);
    EXPECT_EQ(seen.cleaners[0].object.Get(), cleaner);
    EXPECT_FLOAT_EQ(seen.cleaners[0].at.x, -12);
    EXPECT_EQ(glm::length(seen.cleaners[0].heading), 0) << "no way seen yet";

    cleaner->transform().SetPosition(Vec3(-12, 0, 1.05f));
    LookAtScene(s.world, seen);
    ASSERT_EQ(seen.cleaners.size(), 1u);
    EXPECT_NEAR(seen.cleaners[0].heading.z, 1, 1e-4) << "walking north";
    EXPECT_FALSE(seen.cleaners[0].sweeping);
    LookAtScene(s.world, seen);
    EXPECT_EQ(glm::length(seen.cleaners[0].heading), 0) << "standing";

    GameObject* broom = s.world.Find("School/Cleaners/Cleaner_GroundWing/Broom");
    ASSERT_NE(broom, nullptr);
    broom->SetActive(true);
    LookAtScene(s.world, seen);
    EXPECT_TRUE(seen.cleaners[0].sweeping);
}

// From the start outside the school to the middle of Classroom 1: a straight push runs into the front
// wall; the walker goes through the lobby's front door and the classroom's door, though the classroom's
// area is closed to the students' paths.
TEST(AutoplayStickWalker, WalksThroughTheDoorsIntoAClosedRoom) {
    const Vec3 classroom{-10, 0, 5};
    {
        School s;
        ASSERT_TRUE(s.Start("game"));
        s.Frames(2);
        for (int i = 0; i < 400; ++i) {
            const Vec3 at = s.player().position();
            s.Stick(glm::normalize(Vec2(classroom.x - at.x, classroom.z - at.z)));
            s.Frames(1);
        }
        const Vec3 at = s.player().position();
        EXPECT_GT(glm::length(Vec2(at.x - classroom.x, at.z - classroom.z)), 3)
            << "a straight walk gets stuck";
    }
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    StickWalker walker;
    walker.WalkTo(s.world, s.player().position(), classroom);
    float t = 0;
    for (; t < 30 && !walker.Step(s.world, s.player().position(), s.world.clock().time); t += School::kDt)
        s.Frames(1);
    const Vec3 at = s.player().position();
    EXPECT_LT(t, 30) << "stuck at (" << at.x << ", " << at.z << ")";
    EXPECT_LT(glm::length(Vec2(at.x - classroom.x, at.z - classroom.z)), StickWalker::kStandReached + 0.05f);
    EXPECT_FALSE(walker.gaveUp());
    s.Frames(10);
    EXPECT_FALSE(s.world.GetOrCreate<Input>().joystickView().active) << "the finger is lifted at the spot";
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

// The bot in-process on the real scene: it plays to the upgrade step and reads the panel's rows as drawn,
// each with its name, price, place on the screen and whether it is greyed out.
TEST(AutoplayBot, ReadsTheUpgradePanelItOpensAtTheSpeedStep) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    AutoplayBot bot;
    float t = 0;
    for (; t < 120 && !bot.seen().upgradePanelShown; t += School::kDt) {
        s.Frames(1);
        bot.AfterFrame(s.world);
    }
    ASSERT_TRUE(bot.seen().upgradePanelShown) << bot.ProgressLine(s.world.clock().time);
    s.Frames(30);  // the panel's appear animation
    bot.AfterFrame(s.world);
    const SeenScene& seen = bot.seen();
    EXPECT_EQ(seen.tutorialStep, 7);
    ASSERT_EQ(seen.upgradeRows.size(), 3u);
    struct Row {
        const char* name;
        int price;
    };
    const Row rows[] = {{"Player Speed", 40}, {"Cleaners", 150}, {"Cleaner Speed", 120}};
    for (size_t i = 0; i < 3; ++i) {
        const SeenUpgradeRow& r = seen.upgradeRows[i];
        EXPECT_EQ(r.name, rows[i].name);
        EXPECT_EQ(r.price, rows[i].price) << r.name;
        EXPECT_EQ(r.greyed, r.price > seen.money) << r.name << " with " << seen.money << " money";
        EXPECT_GT(r.center.x, 0) << r.name;
        EXPECT_LT(r.center.y, s.world.GetOrCreate<Input>().screenSize().y) << r.name << " is on the screen";
        if (i > 0) {
            EXPECT_GT(r.center.y, seen.upgradeRows[i - 1].center.y) << "rows stack downwards";
        }
    }
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
