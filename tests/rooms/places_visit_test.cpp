// A student sent on after a lesson walks to its stall, seat or play spot on the school's mesh, is served
// there and walks out of the school; the entrance shows the place it freed at once.
#include "../students/student_fixture.h"

namespace student_test {
namespace {

class PlaceVisitTest : public StudentTest {};

TEST_F(PlaceVisitTest, AStudentIsServedAtEachKindOfPlaceAndLeavesTheSchool) {
    struct Case {
        const char* name;
        int draw;
        const char* place;
    };
    for (const Case& c : {Case{"stall", 0, "School/Toilets/Stall"}, Case{"seat", 40, "School/Cafeteria/Seat"},
                          Case{"spot", 70, "School/Playground/Swing"}}) {
        Start();
        GameObject* o = world.CreateObject("Visitor");
        o->transform().SetPosition(Vec3(0, 0, 5));
        Customer& s = *o->AddComponent<Customer>();
        s.agent = o->AddComponent<NavAgent>();
        const Ref<Customer> visitor(&s);
        Entrance().shignitMyofiStudentebi.emplace_back(&s);
        Entrance().RefreshCapacityText();
        ASSERT_EQ(Text("Entrance/Text"), "1/8");
        s.ChooseOtherRoomWithDraw(c.draw);
        GameObject* place = Find(c.place);
        auto served = [&] {
            if (auto* stall = place->GetComponent<TualetController>()) return stall->hasStudent;
            if (auto* seat = place->GetComponent<CafeteriaController>())
                return seat->hasStudent && !s.goingToTefshAgeba;
            return place->GetComponent<PlaygroundController>()->hasStudent;
        };
        ASSERT_TRUE(RunUntil(served, 15)) << c.name << ": arrives";
        ASSERT_TRUE(RunUntil([&] { return visitor && visitor->leavingSchool; }, 7)) << c.name << ": served";
        // Nothing else refreshes the count while the students left inside wait for a lesson.
        EXPECT_EQ(Text("Entrance/Text"), "0/8") << c.name << ": the freed place shows";
        EXPECT_TRUE(RunUntil([&] { return !visitor; }, 20)) << c.name << ": removed at the exit";
        bool taken = false;
        if (auto* stall = place->GetComponent<TualetController>()) taken = stall->isTaken;
        if (auto* seat = place->GetComponent<CafeteriaController>()) taken = seat->isTaken;
        if (auto* spot = place->GetComponent<PlaygroundController>()) taken = spot->isTaken;
        EXPECT_FALSE(taken) << c.name << ": free again";
    }
}

}  // namespace
}  // namespace student_test
