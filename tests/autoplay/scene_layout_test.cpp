// The bot's look keeps where things hang in the scene from one look to the next: whatever appears, goes,
// moves or opens is seen on the very next look, just as a look from scratch sees it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "autoplay/autoplay_bot.h"
#include "autoplay/seen_scene.h"
#include "core/school_scene.h"
#include "platform/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_text.h"

namespace {

std::string Spots(const char* what, const std::vector<SeenSpot>& spots) {
    std::string out = what;
    for (const SeenSpot& s : spots)
        out += Format(" %s(%.9g,%.9g,%.9g)x%d", s.object ? s.object->transform().Path().c_str() : "-", s.at.x,
                      s.at.y, s.at.z, s.amount);
    return out + "\n";
}

// Everything a look sees, as text, so two looks compare at once and a difference reads plainly.
std::string Seen(const SeenScene& s) {
    std::string out =
        Format("in game %d, player (%.9g,%.9g), money %d, step %d at (%.9g,%.9g), carries %d/%d\n", s.inGame,
               s.player.x, s.player.z, s.money, s.tutorialStep, s.markerAt.x, s.markerAt.z, s.booksCarried,
               s.papersCarried);
    out += Format("inside %d/%d, refused %d, entrance %d, pad %d, rooms %d of %d, panel %d\n", s.inside,
                  s.capacity, s.refusalShown, s.hasEntrance, s.hasUpgradePad, s.roomsOpen, s.roomsTotal,
                  s.upgradePanelShown);
    if (s.hasEntrance) out += Spots("entrance", {s.entrance});
    if (s.hasUpgradePad) out += Spots("pad", {s.upgradePad});
    out += Spots("piles", s.piles) + Spots("sites", s.sites) + Spots("book shelves", s.bookShelves) +
           Spots("desks", s.desksNeedingBook) + Spots("paper shelves", s.paperShelves) +
           Spots("stalls", s.stallsNeedingPaper) + Spots("tidy", s.tidyPoints);
    for (const SeenCleaner& c : s.cleaners)
        out += Format("cleaner %s (%.9g,%.9g) heading (%.9g,%.9g) sweeping %d\n",
                      c.object ? c.object->name.c_str() : "-", c.at.x, c.at.z, c.heading.x, c.heading.z,
                      c.sweeping);
    for (const SeenUpgradeRow& r : s.upgradeRows)
        out += Format("row %s %d greyed %d at (%.9g,%.9g)\n", r.name.c_str(), r.price, r.greyed, r.center.x,
                      r.center.y);
    return out;
}

// A look that forgets where things are first, so it finds everything by name again.
void LookFromScratch(World& world, SeenScene& seen) {
    seen.layout = SceneLayout{};
    LookAtScene(world, seen);
}

// A school of a few objects: the player, the money counter and whatever a test adds.
class SceneLayoutTest : public ::testing::Test {
protected:
    SceneLayoutTest() {
        Make("Player");
        Make("HUD/InGamePanel/MoneyCounter/Count")->AddComponent<UiText>()->text = "12";
    }
    /// The object at `path`, made with whatever parts of the path are missing.
    GameObject* Make(std::string_view path, Transform* under = nullptr) {
        GameObject* o = nullptr;
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            Transform* found = under ? under->Find(part) : nullptr;
            if (!under)
                for (GameObject* root : world.roots())
                    if (root->name == part) found = &root->transform();
            o = found ? &found->gameObject() : world.CreateObject(std::string(part), under);
            under = &o->transform();
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return o;
    }
    /// A look with the layout kept from the last one; it must see what a look from scratch sees.
    const SeenScene& Look() {
        LookAtScene(world, seen);
        LookFromScratch(world, fresh);
        EXPECT_EQ(Seen(seen), Seen(fresh));
        return seen;
    }
    void Frame() { world.Frame(0.05f, 0.05f); }

    World world;
    SeenScene seen;
    SeenScene fresh;
};

TEST_F(SceneLayoutTest, APileAppearingGrowingOrGoingIsSeenOnTheNextLook) {
    ASSERT_TRUE(Look().inGame);
    EXPECT_EQ(seen.money, 12);
    EXPECT_TRUE(seen.piles.empty());

    GameObject* pile = Make("Yard/Pile");
    Make("PickUp", &pile->transform())->transform().SetLocalPosition(Vec3(4, 0, 2));
    Make("Holder/Coin", &pile->transform());
    ASSERT_EQ(Look().piles.size(), 1u);
    EXPECT_EQ(seen.piles[0].amount, 1);
    EXPECT_FLOAT_EQ(seen.piles[0].at.x, 4);

    world.CreateObject("Coin", pile->transform().Find("Holder"));
    pile->transform().SetLocalPosition(Vec3(1, 0, 0));
    ASSERT_EQ(Look().piles.size(), 1u);
    EXPECT_EQ(seen.piles[0].amount, 2);
    EXPECT_FLOAT_EQ(seen.piles[0].at.x, 5) << "it moved with its parent";

    world.Destroy(pile);
    EXPECT_EQ(Look().piles.size(), 1u) << "a destroyed object lives on until the frame ends";
    Frame();
    EXPECT_TRUE(Look().piles.empty());

    GameObject* other = Make("Yard/Other");
    Make("PickUp", &other->transform());
    Make("Pile/Holder/Coin", &other->transform());
    EXPECT_EQ(Look().piles.size(), 1u) << "items on Pile/Holder";
    world.DestroyImmediate(other);
    EXPECT_TRUE(Look().piles.empty());
}

// Pooled copies keep their objects: a pile given back to the pool and spawned again is the same object,
// gone from the scene in between.
TEST_F(SceneLayoutTest, APooledPileIsSeenWhileItIsOut) {
    GameObject* prototype = world.CreateObject("MoneyPile", &world.templateStore());
    Make("PickUp", &prototype->transform());
    Make("Holder/Coin", &prototype->transform());
    Look();
    for (int round = 0; round < 2; ++round) {
        GameObject* copy = world.Spawn(*prototype, &Make("Yard")->transform());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(Look().piles.size(), 1u) << "round " << round;
        world.Destroy(copy);
        Frame();
        EXPECT_TRUE(Look().piles.empty()) << "round " << round;
    }
    EXPECT_EQ(world.pool().stats(*prototype).copies, 1) << "the second round reused the copy";
}

// Pooled copies come and go without moving anything else: what they bring is seen all the same, a part
// of a path (a pile's Holder) or a sign, and so is what hangs below a part switched off.
TEST_F(SceneLayoutTest, WhatPooledCopiesBringTakeOrSwitchIsSeenOnTheNextLook) {
    auto prototype = [&](const char* name, const char* parts) {
        GameObject* p = world.CreateObject(name, &world.templateStore());
        if (*parts) Make(parts, &p->transform());
        world.pool().Reserve(*p, 1);  // spawns take a waiting copy: a part change
        return p;
    };
    GameObject* dust = prototype("FootDust", "Puff");
    GameObject* holder = prototype("Holder", "Coin");
    GameObject* sign = prototype("NeedBook", "");
    GameObject* pile = Make("Yard/Pile");
    Make("PickUp", &pile->transform());
    GameObject* desk = Make("School/Classroom/Desk");
    Make("GiveBook", &desk->transform());
    GameObject* student = world.Spawn(*prototype("Student", "Hand"), &Make("School")->transform());
    GameObject* carried = Make("Yard/Other/PickUp");
    Make("Holder/Coin", &carried->transform().parent()->gameObject().transform());
    carried->transform().parent()->SetParent(student->transform().Find("Hand"));
    Look();
    EXPECT_EQ(seen.piles.size(), 1u) << "the one a student carries";
    EXPECT_TRUE(seen.desksNeedingBook.empty());

    const uint64_t plain = world.shapeClock();
    GameObject* puff = world.Spawn(*dust, &pile->transform());
    EXPECT_EQ(Look().piles.size(), 1u);
    GameObject* coins = world.Spawn(*holder, &pile->transform());
    EXPECT_EQ(Look().piles.size(), 2u) << "the pile's holder came from a pool";
    world.Spawn(*sign, &desk->transform());
    EXPECT_EQ(Look().desksNeedingBook.size(), 1u);
    student->SetActive(false);
    EXPECT_EQ(Look().piles.size(), 1u) << "what the student carries is hidden with her";
    EXPECT_EQ(world.shapeClock(), plain) << "only part changes so far";

    world.Destroy(coins);
    world.Destroy(puff);
    Frame();
    EXPECT_TRUE(Look().piles.empty());
}

TEST_F(SceneLayoutTest, ASitesRoomOpeningMovingOrAppearingIsSeenOnTheNextLook) {
    GameObject* site = Make("School/Site_Gym/Site");
    UiText* price = Make("Labels/PriceBox/Price", &site->transform())->AddComponent<UiText>();
    price->text = "250";
    GameObject* gym = Make("School/Gym");
    gym->SetActive(false);
    Make("NavAreas/Gym");  // an area box shares the room's name: no room
    Look();
    EXPECT_EQ(seen.roomsTotal, 1);
    EXPECT_EQ(seen.roomsOpen, 0);
    ASSERT_EQ(seen.sites.size(), 1u);
    EXPECT_EQ(seen.sites[0].amount, 250);

    price->text = "100";
    gym->SetActive(true);
    EXPECT_EQ(Look().roomsOpen, 1);
    ASSERT_EQ(seen.sites.size(), 1u);
    EXPECT_EQ(seen.sites[0].amount, 100) << "the price as it shows now";

    site->SetActive(false);
    EXPECT_TRUE(Look().sites.empty());

    Make("School/Lab");
    EXPECT_EQ(Look().roomsOpen, 1) << "no site names the lab yet";
    Make("School/Site_Lab");
    EXPECT_EQ(Look().roomsTotal, 2);
    EXPECT_EQ(seen.roomsOpen, 2);

    gym->transform().SetParent(&Make("NavAreas")->transform());
    EXPECT_EQ(Look().roomsOpen, 1) << "moved among the area boxes";
}

TEST_F(SceneLayoutTest, SignsAndPointsMadeLaterAreSeenOnTheNextLook) {
    GameObject* desk = Make("School/Classroom/Desk");
    Make("GiveBook", &desk->transform());
    GameObject* table = Make("School/Cafeteria/Table");
    Make("TableTidyPoint", &table->transform());
    Look();
    EXPECT_TRUE(seen.desksNeedingBook.empty()) << "a desk without its sign wants nothing";
    EXPECT_EQ(seen.tidyPoints.size(), 1u) << "a point whose thing has no sign is always to tidy";

    Make("NeedBook", &desk->transform());
    GameObject* sign = Make("Sign", &table->transform());
    sign->SetActive(false);
    Look();
    EXPECT_EQ(seen.desksNeedingBook.size(), 1u);
    EXPECT_TRUE(seen.tidyPoints.empty()) << "its sign is hidden: tidy";
    sign->SetActive(true);
    EXPECT_EQ(Look().tidyPoints.size(), 1u);
}

// Spots keep the positions read at a look while nothing above them moves; a move anywhere above shows.
TEST_F(SceneLayoutTest, APointMovingOrItsRoomMovingIsSeenOnTheNextLook) {
    GameObject* library = Make("School/Library");
    GameObject* point = Make("Shelf/BookPoint", &library->transform());
    point->transform().SetLocalPosition(Vec3(1, 0, 0));
    ASSERT_EQ(Look().bookShelves.size(), 1u);
    EXPECT_FLOAT_EQ(seen.bookShelves[0].at.x, 1);
    const uint64_t shape = world.shapeClock(), parts = world.partChanges();

    library->transform().SetLocalPosition(Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(Look().bookShelves[0].at.x, 11);
    library->transform().SetLocalRotation(QuatFromEuler(Vec3(0, 90, 0)));
    Look();
    EXPECT_NEAR(seen.bookShelves[0].at.x, 10, 1e-5);
    EXPECT_NEAR(seen.bookShelves[0].at.z, -1, 1e-5);
    point->transform().SetPosition(Vec3(-3, 0, 4));
    EXPECT_FLOAT_EQ(Look().bookShelves[0].at.x, -3);
    EXPECT_EQ(world.shapeClock(), shape) << "only poses changed: the layout was kept throughout";
    EXPECT_EQ(world.partChanges(), parts);
}

// The bot playing the real school: every frame, what it sees with its kept layout is what a look from
// scratch sees.
TEST(SceneLayoutInGame, EveryLookOfAPlayedGameSeesWhatALookFromScratchSees) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    AutoplayBot bot;
    SeenScene fresh;
    int differing = 0;
    for (float t = 0; t < 600 && differing < 3; t += School::kDt) {
        s.Frames(1);
        bot.AfterFrame(s.world);
        LookFromScratch(s.world, fresh);
        const std::string kept = Seen(bot.seen()), scratch = Seen(fresh);
        if (kept == scratch) continue;
        ++differing;
        EXPECT_EQ(kept, scratch) << "at " << s.world.clock().time << " s";
    }
    EXPECT_GT(bot.seen().roomsOpen, 0) << bot.ProgressLine(s.world.clock().time);
}

}  // namespace
