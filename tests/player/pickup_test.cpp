// Pick-up items joining the player's book stack, and the resource count that follows.
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/tween_manager.h"
#include "player/resource.h"
#include "player_fixture.h"

namespace player_test {
namespace {

// Puts a book item on the player's stack, by trigger contact or by a tween that calls
// GotToStacker, and checks what follows. Each table row builds its own PlayerWorld from a
// one-object scene, steps frames until the item is parented to the book holder, then checks slot,
// scale, count, stored value and pulse. The landing frame and the one after it are checked apart,
// because the count may rise only in the second.
std::string BookScene(Vec3 at, int resourceIndex, bool withCollider) {
    // The fragment carries its own trailing comma because the Resource component follows it in the
    // array.
    const std::string collider =
        withCollider ? R"({"type": "SphereCollider", "isTrigger": true, "radius": 0.2},)" : "";
    return Format(R"({"objects": [
      {"name": "Book", "tag": "Resource", "position": [%g, %g, %g], "components": [%s
        {"type": "Resource", "resourceCount": 3, "resourceIndex": %d}]}]})",
                  at.x, at.y, at.z, collider.c_str(), resourceIndex);
}

struct PickUpCase {
    const char* name;
    bool thrown;  // flies onto the player with a jump whose landing hands it over (a bookshelf's throw)
    int resourceIndex;
    int countAfter;  // the book resource starts at 2 and the item is worth 3
};

TEST(PickUp, ItemLandsInTheSlotAndTheCountRisesOnceItHasLanded) {
    const PickUpCase cases[] = {
        {"touched by the player", false, 0, 5},
        {"thrown onto the player", true, 0, 5},
        {"resource index outside the list", false, 7, 2},
    };
    for (const PickUpCase& c : cases) {
        // The thrown book starts 3 units off on x and z and has no collider, so only the jump's
        // callback can hand it over.
        const Vec3 start = c.thrown ? Vec3(3, 2, 3) : Vec3(0, 0.9f, 0.3f);
        PlayerWorld w(BookScene(start, c.resourceIndex, !c.thrown));
        ASSERT_TRUE(w.loaded) << c.name;
        Resource& book = *w.Object("Book").GetComponent<Resource>();
        ResourcesManager& resources = GameManager::instance->resourcesManager;
        if (c.thrown) {
            // The callback runs in a later frame, so it captures both handles by value.
            Ref<Resource> item(&book);
            Ref<Stacker> stack(&w.books());
            Tweens(w.world)
                .Jump(book.transform(), w.books().followStartPoint->position(), 1, 1, 0.3f)
                .SetEase(Ease::Linear)
                .OnComplete([item, stack] { item->GotToStacker(stack.Get()); });
        }
        // Frame until the item has joined the stack.
        int frames = 0;
        // The cap of 50 frames ends the loop if the hand-over never happens; the assertion below
        // then reports the case.
        while (book.transform().parent() != &w.bookHolder() && frames < 50) {
            w.Frame();
            ++frames;
        }
        ASSERT_EQ(book.transform().parent(), &w.bookHolder()) << c.name;
        EXPECT_NEAR(book.transform().localPosition().y, 0.1f, 1e-5f) << c.name << ": slot 0, at once";
        EXPECT_EQ(book.transform().localScale(), w.books().scaleValue) << c.name;
        EXPECT_EQ(resources.resourcesList[0].resourceCount, 2) << c.name << ": not in the landing frame";

        w.Frame();
        EXPECT_GT(w.player().localScale().x, 1.0f) << c.name << ": the player pulses";
        EXPECT_EQ(resources.resourcesList[0].resourceCount, c.countAfter) << c.name;
        // -1 is the default for a missing key: index 0 must store 2 + 3 = 5, while index 7 must
        // store nothing.
        EXPECT_EQ(w.store.GetInt("Books", -1), c.countAfter == 2 ? -1 : c.countAfter) << c.name;
        // A second count would show here as 8 instead of 5.
        book.GotToStacker(&w.books());  // touched again
        w.Seconds(0.5f);
        EXPECT_EQ(resources.resourcesList[0].resourceCount, c.countAfter) << c.name << ": taken once";
        EXPECT_EQ(w.bookHolder().childCount(), 1) << c.name;
        EXPECT_NEAR(w.player().localScale().x, 1.0f, 1e-5f) << c.name << ": the pulse is over";
        // Index 7 must warn exactly once, even though GotToStacker has been called again.
        EXPECT_EQ(w.Warnings("Resource index"), c.resourceIndex == 0 ? 0 : 1) << c.name;
    }
}

}  // namespace
}  // namespace player_test
