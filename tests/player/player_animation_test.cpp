// The player's animator: speed, the idle pose drawn once per standstill, the animation set rules and
// the footstep events.
#include <gtest/gtest.h>

#include <string>

#include "platform/fx/particle_effect.h"
#include "player/char_animation_event_controller.h"
#include "player_fixture.h"

namespace player_test {
namespace {

// Each case gets a new world, so no pose or stick state carries over. The test walks, stops,
// plants a marker in IdleIndex and tells from it that standing still draws nothing more, while a
// second stop does.
TEST(PlayerAnimation, SpeedFollowsTheStickAndOneIdlePoseIsDrawnPerStandstill) {
    struct Case {
        Vec2 stick;
        float speed;
    };
    // The expected speed is the sum of both deflections without their signs, not the length of the
    // stick: (0.6, 0.8) has length 1 but gives 0.6 + 0.8 = 1.4, and (-0.5, 0) gives 0.5.
    const Case cases[] = {{{0, 1}, 1}, {{0.6f, 0.8f}, 1.4f}, {{-0.5f, 0}, 0.5f}};
    for (const Case& c : cases) {
        PlayerWorld w;
        w.Frames(3);
        w.Stick(c.stick);
        w.Frames(2);
        EXPECT_NEAR(w.animator().GetFloat("speed"), c.speed, 1e-3f) << c.stick.x << "," << c.stick.y;

        w.Stick({0, 0});
        w.Frame();
        EXPECT_EQ(w.animator().GetFloat("speed"), 0);
        const float pose = w.animator().GetFloat("IdleIndex");
        EXPECT_GE(pose, 0);
        EXPECT_LE(pose, 3);
        EXPECT_EQ(pose, std::floor(pose));
        // 9 lies outside the 0 to 3 accepted above, so a draw can't go unnoticed; a marker within
        // that range could be drawn again by chance.
        w.animator().SetFloat("IdleIndex", 9);  // shows whether a new pose is drawn
        w.Frames(20);
        EXPECT_EQ(w.animator().GetFloat("IdleIndex"), 9) << "held until the player walks again";

        w.Stick(c.stick);
        w.Frames(2);
        w.Stick({0, 0});
        w.Frame();
        EXPECT_LE(w.animator().GetFloat("IdleIndex"), 3) << "a new standstill draws again";
    }
}

TEST(PlayerAnimation, GoIdleSetsItsTrigger) {
    PlayerWorld w;
    w.Frame();
    // The trigger is read straight after this call, with no frame in between, so the check covers
    // the call alone and not what a later update makes of the trigger.
    w.Object("Player").GetComponent<CharacterAnimations>()->GoIdle();
    EXPECT_TRUE(w.animator().GetBool("GoIdle"));
}

TEST(PlayerAnimation, SetFollowsWhatThePlayerCarries) {
    struct Case {
        int books, papers;
        bool broom;
        const char* before;
        const char* after;
    };
    // The broom wins even over a book and a roll, a book gives Holding, and empty hands give
    // Default. Rolls alone leave the set as it was, which takes two rows to show: Default stays
    // Default and Holding stays Holding.
    const Case cases[] = {
        {1, 0, false, "Default", "Holding"}, {0, 0, false, "Holding", "Default"},
        {0, 1, false, "Default", "Default"}, {0, 1, false, "Holding", "Holding"},
        {1, 1, true, "Default", "Cleaning"}, {0, 0, true, "Holding", "Cleaning"},
    };
    for (const Case& c : cases) {
        PlayerWorld w;
        w.Frame();
        CharacterAnimations& anims = *w.Object("Player").GetComponent<CharacterAnimations>();
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        w.animator().SetAnimationSet(std::string(c.before) == "Default" ? anims.defaultController
                                                                        : anims.holdingController);
        // The load is made of bare objects parented to the holders, with no call on a Stacker; for
        // the first row one such child is enough to expect Holding.
        for (int i = 0; i < c.books; ++i) w.world.CreateObject("Book", &w.bookHolder());
        for (int i = 0; i < c.papers; ++i)
            w.world.CreateObject("Roll", &w.Object("Player/Papers/Holder").transform());
        w.Object("Player/Broom").SetActive(c.broom);
        w.Frame();
        EXPECT_EQ(w.animator().set.name, c.after)
            << c.books << " books, " << c.papers << " rolls, broom " << c.broom << ", from " << c.before;
    }
}

// The rule's set is handed over only when something changed: these are the ways it could be missed.
TEST(PlayerAnimation, TheRulesSetComesBackWhateverChangedTheAnimator) {
    // Nothing is carried in this test, so the rule asks for Default throughout. Each step puts
    // another set in front of it and allows one frame to bring Default back.
    PlayerWorld w;
    w.Frame();
    CharacterAnimations& anims = *w.Object("Player").GetComponent<CharacterAnimations>();
    ASSERT_EQ(w.animator().set.name, "Default");
    // Someone else gives it another set while the rule stands, more than once between frames.
    w.animator().SetAnimationSet(anims.holdingController);
    w.Frame();
    EXPECT_EQ(w.animator().set.name, "Default");
    w.animator().SetAnimationSet(anims.cleaningController);
    w.animator().SetAnimationSet(anims.holdingController);
    w.Frame();
    EXPECT_EQ(w.animator().set.name, "Default");

    // Pointed at another animator that has counted as many set changes.
    Animator& other = *w.Object("Player/Books").AddComponent<Animator>();
    other.set = anims.holdingController;
    // Alternating the two sets makes each call a real change and never passes through Default:
    // from Holding the first call gives Cleaning, the next Holding again. The loop can only raise
    // the count, so the assertion after it also catches an animator that started with more
    // changes.
    while (other.setChanges() < w.animator().setChanges())
        other.SetAnimationSet(other.set.name == "Holding" ? anims.cleaningController
                                                          : anims.holdingController);
    // With equal counts, a rule that compared only the number of changes would take the new
    // animator for the old one and leave its set alone.
    ASSERT_EQ(other.setChanges(), w.animator().setChanges());
    ASSERT_NE(other.set.name, "Default");
    anims.animator = &other;
    w.Frame();
    EXPECT_EQ(other.set.name, "Default");
}

// A model whose walk clip reports a left step at 0.1 s and a right step at 0.3 s.
std::string ModelScene(bool isPlayer) {
    // The feet sit 0.2 m either side of the model at (2, 0, 2), so they start at x = 1.8 and x =
    // 2.2. Both effects are inactive children of the model and serve as templates for the copies.
    return Format(R"({"objects": [
  {"name": "Model", "position": [2, 0, 2], "components": [
    {"type": "Animator", "set": {"name": "Walk", "states": [{"name": "Walk", "length": 0.5, "events": [
      {"time": 0.1, "method": "FootstepLeft"}, {"time": 0.3, "method": "FootstepRight"}]}]}},
    {"type": "CharAnimationEventController", "player": %s,
     "leftLegParticle": "Model/LeftStep", "leftLeg": "Model/LeftFoot",
     "rightLegParticle": "Model/RightStep", "rightLeg": "Model/RightFoot"}],
   "children": [
    {"name": "LeftFoot", "position": [-0.2, 0, 0]}, {"name": "RightFoot", "position": [0.2, 0, 0]},
    {"name": "LeftStep", "active": false, "components": [{"type": "ParticleEffect", "burstCount": 3}]},
    {"name": "RightStep", "active": false, "components": [{"type": "ParticleEffect", "burstCount": 3}]}]}
]})",
                  isPlayer ? "true" : "false");
}

// Only root objects are looked at, so the templates under Model are never counted, though a copy
// bears the same name. With several matches `where` ends up with the last one's position; with
// none it keeps its old value.
int Copies(PlayerWorld& w, const char* name, Vec3* where = nullptr) {
    int n = 0;
    for (GameObject* root : w.world.roots())
        if (root->name == name) {
            ++n;
            if (where) *where = root->transform().position();
            EXPECT_TRUE(root->activeSelf()) << name;
        }
    return n;
}

// The checks fall between the events: at 0.2 s only the left step (0.1 s) has come, at 0.4 s the
// right one (0.3 s) has too.
TEST(Footsteps, WalkEventsMakeAShortEffectWhereTheFootIs) {
    PlayerWorld w(ModelScene(true));
    ASSERT_TRUE(w.loaded);
    w.Seconds(0.2f);
    Vec3 at{0};
    EXPECT_EQ(Copies(w, "LeftStep", &at), 1);
    EXPECT_NEAR(glm::length(at - Vec3(1.8f, 0, 2)), 0, 1e-5f);
    EXPECT_EQ(Copies(w, "RightStep"), 0);
    w.Object("Model").transform().SetPosition({0, 0, 0});  // the copy stays where it was made
    w.Seconds(0.2f);
    EXPECT_EQ(Copies(w, "RightStep", &at), 1);
    EXPECT_NEAR(glm::length(at - Vec3(0.2f, 0, 0)), 0, 1e-5f);
    EXPECT_EQ(Copies(w, "LeftStep", &at), 1);
    EXPECT_NEAR(glm::length(at - Vec3(1.8f, 0, 2)), 0, 1e-5f);
    // This ends at 0.52 s, after the left copy's end near 0.1 + 0.4 = 0.5 s and before 0.6 s, when
    // a clip that starts over would report another left step.
    w.Seconds(0.12f);
    EXPECT_EQ(Copies(w, "LeftStep"), 0) << "gone 0.4 s after it was made";
}

TEST(Footsteps, OnlyTheTwoFeetOfThePlayersModelMakeEffects) {
    struct Case {
        bool isPlayer;
        int index;
        int left, right;
    };
    // Index 1 is the left foot and 2 the right; the neighbours 0 and 3 make nothing. The last row
    // repeats index 1, which works for the player, on a model that isn't the player's.
    const Case cases[] = {
        {true, 0, 0, 0}, {true, 1, 1, 0}, {true, 2, 0, 1}, {true, 3, 0, 0}, {false, 1, 0, 0}};
    for (const Case& c : cases) {
        PlayerWorld w(ModelScene(c.isPlayer));
        ASSERT_TRUE(w.loaded);
        w.Object("Model").GetComponent<Animator>()->SetEnabled(false);  // only the direct call
        w.Object("Model").GetComponent<CharAnimationEventController>()->PlayParticle(c.index);
        // No frame runs after the call, so the copy has to be among the roots, and active, by the
        // time PlayParticle returns.
        EXPECT_EQ(Copies(w, "LeftStep"), c.left) << c.index << " player " << c.isPlayer;
        EXPECT_EQ(Copies(w, "RightStep"), c.right) << c.index << " player " << c.isPlayer;
    }
}

}  // namespace
}  // namespace player_test
