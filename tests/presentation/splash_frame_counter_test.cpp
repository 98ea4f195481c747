// The splash scene's one-second wait and the frame-rate read-out.
#include <string>

#include "../core/core_fixture.h"
#include "presentation/frame_counter.h"
#include "presentation/splash.h"

namespace {

TEST(Splash, LoadsBuildIndexOneAfterOneSecondOfRealTime) {
    RegisterAllForCoreTests();
    World world;
    world.SetSceneList({"splash", "game"});
    std::vector<std::string> loaded;
    world.SetSceneLoader([&](World&, const std::string& name, std::string&) {
        loaded.push_back(name);
        return true;
    });
    std::string error;
    ASSERT_TRUE(LoadSceneText(world, R"({ "objects": [ { "name": "Splash", "components": [
        { "type": "SplashScreenController" } ] } ] })",
                              "splash.json", error))
        << error;
    // Game time stands still: the wait is on real time.
    for (int i = 0; i < 9; ++i) world.Frame(0, 0.1f);
    EXPECT_TRUE(loaded.empty());
    world.Frame(0, 0.1f);
    world.Frame(0, 0.1f);
    EXPECT_EQ(loaded, std::vector<std::string>{"game"});
}

class FrameCounterTest : public CoreTest {
protected:
    FPSCounter& Counter(bool display, bool clamp) {
        GameObject* go = world.CreateObject("Fps");
        text = world.CreateObject("Text", &go->transform())->AddComponent<UiText>();
        text->text = "-";
        FPSCounter* c = go->AddComponent<FPSCounter>();
        c->displayFPS = display;
        c->clampFps = clamp;
        c->fpsCount = 30;
        c->FPSDisplayTxt = text;
        return *c;
    }
    UiText* text = nullptr;
};

TEST_F(FrameCounterTest, ShowsTheLastFrameRateCutToAWholeNumber) {
    Counter(true, false);
    // The counter starts on the first frame (real time 0.016 s); the first value comes 0.5 s later.
    for (int i = 0; i < 32; ++i) world.Frame(0.016f, 0.016f);
    EXPECT_EQ(text->text, "-");
    world.Frame(0.016f, 0.016f);
    EXPECT_EQ(text->text, "62 FPS");  // 62.5 cut to 62
    for (int i = 0; i < 24; ++i) world.Frame(0.025f, 0.025f);
    EXPECT_EQ(text->text, "40 FPS");
}

TEST_F(FrameCounterTest, AFrameOfZeroSecondsKeepsTheLastValue) {
    FPSCounter& c = Counter(true, false);
    for (int i = 0; i < 33; ++i) world.Frame(0.016f, 0.016f);
    ASSERT_EQ(text->text, "62 FPS");
    // The game's clock stands still while real time runs on.
    for (int i = 0; i < 10; ++i) world.Frame(0, 0.1f);
    EXPECT_EQ(text->text, "62 FPS");
    EXPECT_EQ(c.fps(), 62.0f);
    // A frame too short to count still gives a defined number.
    for (int i = 0; i < 6; ++i) world.Frame(1e-12f, 0.1f);
    EXPECT_EQ(text->text, "1000000000 FPS");
}

TEST_F(FrameCounterTest, SwitchedOffItHidesBeforeLookingAtTheCap) {
    struct Case {
        bool display, clamp;
        int expectTarget;
        bool expectActive;
    };
    const Case cases[] = {{false, true, -1, false}, {true, true, 30, true}, {true, false, -1, true}};
    for (const Case& k : cases) {
        World w;
        GameObject* go = w.CreateObject("Fps");
        FPSCounter* c = go->AddComponent<FPSCounter>();
        c->displayFPS = k.display;
        c->clampFps = k.clamp;
        c->fpsCount = 30;
        w.Frame(0.1f, 0.1f);
        EXPECT_EQ(w.clock().targetFrameRate, k.expectTarget) << k.display << k.clamp;
        EXPECT_EQ(go->activeSelf(), k.expectActive) << k.display << k.clamp;
    }
}

}  // namespace
