// Money piles: the entrance's drop per admission, a room dropper's drop per student passing, and the
// player collecting a pile item by item, each item counted and saved as it lands.
#include "student_fixture.h"

#include "core/tutorial_controller.h"
#include "platform/tween/tween_manager.h"
#include "students/cash_place.h"

namespace student_test {
namespace {

class MoneyTest : public StudentTest {
protected:
    /// A room dropper with its own pile at (6, 0, 0), and a collider tagged "Student" far from it.
    FulisDamyreli& AddDropper(int price, bool open, bool tutorialMoney = false) {
        GameObject* dropper = world.CreateObject("Dropper");
        dropper->transform().SetPosition(Vec3(6, 0, 0));
        auto* volume = dropper->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = Vec3(1, 2, 1);
        GameObject* pile = world.CreateObject("Pile", &dropper->transform());
        pile->transform().SetLocalPosition(Vec3(1.5f, 0, 0));
        GameObject* holder = world.CreateObject("Holder", &pile->transform());
        auto* stacker = pile->AddComponent<Stacker>();
        stacker->collector = &holder->transform();
        stacker->tempCollector = &holder->transform();
        stacker->maxCountOf_Row = stacker->maxCountOf_Col = 2;
        stacker->distance_Y = 0.16f;
        stacker->receiveTime = 0.1f;
        auto* d = dropper->AddComponent<FulisDamyreli>();
        d->price = price;
        d->canDrop = open;
        d->fuliStacker = stacker;
        d->tutorialMoney = tutorialMoney;
        return *d;
    }
    GameObject* Walker(const char* name) {
        GameObject* o = world.CreateObject(name);
        o->tag = "Student";
        o->transform().SetPosition(Vec3(-6, 0, 0));
        o->AddComponent<CapsuleCollider>()->isTrigger = true;
        return o;
    }
    int DropperItems() { return Find("Dropper/Pile/Holder")->transform().childCount(); }
    /// Frames until the pick-up has emptied the pile and every item has landed; true when each change of
    /// the money count was saved in the same frame.
    bool CollectWatchingSaves(float seconds, int& landings) {
        int last = Money();
        bool allSaved = true;
        landings = 0;
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            world.Frame(kDt, kDt);
            if (Money() != last) {
                landings += Money() - last;
                allSaved = allSaved && store.GetInt("moneyCount", -1) == Money();
                last = Money();
            }
        }
        return allSaved;
    }
};

TEST_F(MoneyTest, AnAdmissionDropsTheRoomsPriceOntoTheEntrancePileItemByItem) {
    Start();
    FillLine();
    Entrance().TakeStudentIn();
    EXPECT_EQ(PileItems(), 0) << "an item joins the pile at the end of the frame it is made in";
    // roomPrice 5, one item every 0.05 s: all five within about 0.25 s.
    ASSERT_TRUE(RunUntil([&] { return PileItems() == 5; }, 0.3f));
    Seconds(0.5f);
    EXPECT_EQ(PileItems(), 5);
    // Laid out by the stacker's row rule: no two items share a slot.
    Transform& holder = Find("Entrance/Pile/Holder")->transform();
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_GT(glm::length(holder.GetChild(i)->localPosition() - holder.GetChild(j)->localPosition()),
                      0.05f)
                << i << " and " << j;
}

TEST_F(MoneyTest, CollectingThePileCountsAndSavesEveryItemAsItLands) {
    Start({.tutorialStep = 5});
    FillLine();
    Entrance().TakeStudentIn();
    Seconds(0.5f);
    ASSERT_EQ(PileItems(), 5);
    Entrance().StartMoneyPickUp();
    EXPECT_EQ(Text("Player/Text"), "+5") << "the count at the start";
    EXPECT_EQ(PileItems(), 3) << "two items (moneyBoxCountPerGet) leave inside the start call";
    Entrance().StartMoneyPickUp();  // ignored while one runs
    EXPECT_EQ(PileItems(), 3);
    EXPECT_EQ(Money(), 0) << "counted on landing, moneyJumpTime later";
    int landings = 0;
    EXPECT_TRUE(CollectWatchingSaves(1.0f, landings));
    EXPECT_EQ(landings, 5);
    EXPECT_EQ(Money(), 5);
    EXPECT_EQ(store.GetInt("moneyCount", -1), 5);
    EXPECT_EQ(PileItems(), 0);
    EXPECT_EQ(Find("Player")->transform().childCount(), 1)
        << "only its text: every item is gone once it lands";
    // The pile found empty with the tutorial at step 5 shows the office site and completes the step.
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 6);
}

TEST_F(MoneyTest, StudentsPassingAnOpenDropperDropItsPriceEach) {
    struct Case {
        const char* name;
        int price;
        bool open;
        int students;
        int items;
    };
    const Case cases[] = {
        {"closed: nothing", 4, false, 1, 0},
        {"open, two students, price 4: eight, interleaved", 4, true, 2, 8},
        {"open, price 0: nothing", 0, true, 1, 0},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        Start();
        AddDropper(c.price, c.open);
        for (int i = 0; i < c.students; ++i) Walker(("Walker" + std::to_string(i)).c_str());
        Frames(1);
        for (int i = 0; i < c.students; ++i)
            Find(("Walker" + std::to_string(i)).c_str())->transform().SetPosition(Vec3(6, 0, 0));
        Seconds(0.5f);
        EXPECT_EQ(DropperItems(), c.items) << c.name;
    }
}

TEST_F(MoneyTest, ADropperPileIsCollectedWithAPlayerPulsePerItem) {
    Start();
    FulisDamyreli& dropper = AddDropper(3, true);
    GameObject* walker = Walker("Walker");
    Frames(1);
    walker->transform().SetPosition(Vec3(6, 0, 0));
    Seconds(0.5f);
    ASSERT_EQ(DropperItems(), 3);
    dropper.StartMoneyPickUp();
    EXPECT_TRUE(Tweens(world).IsTweening(&Find("Player")->transform())) << "the player pulses";
    int landings = 0;
    EXPECT_TRUE(CollectWatchingSaves(1.0f, landings));
    EXPECT_EQ(landings, 3);
    EXPECT_EQ(DropperItems(), 0);
}

TEST_F(MoneyTest, TheTutorialPileCompletesTheFirstStepAtFiftyAndOpensTheFirstSite) {
    Start({.tutorialStep = 0, .startMoney = 48});
    FulisDamyreli& dropper = AddDropper(3, true, true);
    GameObject* walker = Walker("Walker");
    GameManager::instance->exchangeBuildingManager.moneyBoxCountPerGet = 1;  // one landing at a time
    Frames(1);
    walker->transform().SetPosition(Vec3(6, 0, 0));
    Seconds(0.5f);
    dropper.StartMoneyPickUp();
    EXPECT_TRUE(RunUntil([&] { return Money() == 49; }, 1));
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 0);
    EXPECT_FALSE(Active("Site"));
    EXPECT_TRUE(RunUntil([&] { return Money() == 50; }, 1));
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 1);
    EXPECT_TRUE(Active("Site"));
    EXPECT_TRUE(RunUntil([&] { return Money() == 51; }, 1)) << "the rest of the pile is collected too";
}

TEST_F(MoneyTest, TheTutorialPileIsGoneInAGamePastItsStep) {
    Start({.tutorialStep = 1});
    AddDropper(3, true, true);
    Frames(1);
    EXPECT_FALSE(Active("Dropper"));
    EXPECT_FALSE(Active("Dropper/Pile"));
}

}  // namespace
}  // namespace student_test

namespace student_test {
namespace {

// Mend: the row index divides by the items per row, so unequal counts give every item a place of its own.
TEST_F(StudentTest, ACashPlaceGivesEveryItemOfALayerAPlaceOfItsOwn) {
    struct Case {
        int perRow, rows;
    };
    const Case cases[] = {{3, 3}, {2, 3}, {4, 2}, {1, 1}};
    Start();
    for (const Case& c : cases) {
        CashPlace place;
        place.maxCountOfMat_z = c.perRow;
        place.maxCountOfMat_x = c.rows;
        const int layer = c.perRow * c.rows;
        for (int i = 0; i < layer; ++i)
            for (int j = i + 1; j < 2 * layer; ++j)
                EXPECT_GT(glm::length(place.PlaceOf(i) - place.PlaceOf(j)), 0.01f)
                    << c.perRow << "x" << c.rows << ": items " << i << " and " << j;
    }
    // The defaults: items 0, 1, 2 form the first row along +z, item 9 starts the second layer.
    CashPlace defaults;
    EXPECT_NEAR(glm::length(defaults.PlaceOf(2) - Vec3(0, 0, 0.6f)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(defaults.PlaceOf(3) - Vec3(0.3f, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(defaults.PlaceOf(9) - Vec3(0, 1, 0)), 0, 1e-5f);
}

TEST_F(StudentTest, ACashPlaceMovesItemsOutOfPlaceAndLeavesPlacedOnesAlone) {
    Start();
    GameObject* holder = world.CreateObject("Cash");
    for (int i = 0; i < 4; ++i) world.CreateObject("Item", &holder->transform());
    CashPlace* place = world.CreateObject("Place")->AddComponent<CashPlace>();
    place->moneyCollector = &holder->transform();
    Seconds(0.5f);
    for (int i = 0; i < 4; ++i) {
        const Transform& item = *holder->transform().GetChild(i);
        EXPECT_NEAR(glm::length(item.localPosition() - place->PlaceOf(i)), 0, 1e-4f) << i;
        EXPECT_NEAR(item.localScale().x, 0.8f, 1e-6f) << i;
    }
    Frames(1);
    EXPECT_FALSE(Tweens(world).IsTweening(holder->transform().GetChild(0))) << "placed items get no move";
}

}  // namespace
}  // namespace student_test
