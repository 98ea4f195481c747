/*
 * Drives the input service through a real World: events are pushed, a frame is run, and the
 * resulting keys, axes, pointer events and joystick view are compared with expected values. Pushed
 * events take effect only when the next frame runs, so the order of push, frame and check matters
 * throughout. A small harness pairs the World with its input service and fixes the screen and
 * joystick sizes. The script tests feed parsed text by clock time before each frame, and the
 * recorder test writes a session to a file, replays it as a script and compares the two runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "platform/input/joystick.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"

namespace {

// A 1000 × 1000 screen with the joystick centred at (500, 800), radius 100 px, dead zone 15 px and a
// touch area of 200 px: round numbers for the tables.
constexpr Vec2 kCentre{500, 800};

// The reference is initialised from world, and members are initialised in declaration order, so
// world has to stay declared before input.
struct InputHarness {
    World world;
    Input& input = world.GetOrCreate<Input>();
    InputHarness() {
        input.SetScreenSize(1000, 1000);
        // The settings are fractions: the centre is 0.5 × 1000 and 0.8 × 1000, the radius 0.1 ×
        // 1000 = 100 px, and the last two scale the radius, giving a dead zone of 15 px and a
        // touch area of 200 px.
        input.SetJoystickSettings({{0.5f, 0.8f}, 0.1f, 0.15f, 2.0f});
    }
    void Frame() { world.Frame(1 / 60.0f, 1 / 60.0f); }
    // Runs a frame per event. A test that needs several events inside one frame calls PushPointer
    // itself and runs the frame afterwards.
    void Pointer(int64_t id, Vec2 at, PointerAction a, bool overUi = false) {
        input.PushPointer(id, at, a, overUi);
        Frame();
    }
    void Keys(std::initializer_list<Key> keys, bool down) {
        for (Key k : keys) input.PushKey(k, down);
        Frame();
    }
};

// The label tells table cases apart in a failure message, since they all fail at the same line.
void ExpectVec(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

TEST(Joystick, ValueAndKnobFollowTheFinger) {
    struct Case {
        const char* name;
        Vec2 offset;  // finger from the centre, px, y down
        Vec2 value;
        Vec2 knob;  // knob from the centre, px
    };
    // The value is the offset divided by the 100 px radius, with y flipped. It is not rescaled
    // past the dead zone: 16 px gives 0.16. The diagonal (-10, 10) is about 14.1 px long and so
    // still inside 15. The offset (-300, 400) is 500 px long, so it is scaled by 1/5 to a knob of
    // (-60, 80) and a value of (-0.6, -0.8).
    const Case cases[] = {
        {"centre", {0, 0}, {0, 0}, {0, 0}},
        {"inside dead zone right", {14, 0}, {0, 0}, {14, 0}},
        {"inside dead zone diagonal", {-10, 10}, {0, 0}, {-10, 10}},
        {"just past dead zone", {16, 0}, {0.16f, 0}, {16, 0}},
        {"half right", {50, 0}, {0.5f, 0}, {50, 0}},
        {"edge up is +", {0, -100}, {0, 1}, {0, -100}},
        {"edge down is -", {0, 100}, {0, -1}, {0, 100}},
        {"edge left", {-100, 0}, {-1, 0}, {-100, 0}},
        {"diagonal", {60, -80}, {0.6f, 0.8f}, {60, -80}},
        {"beyond edge clamps", {300, 0}, {1, 0}, {100, 0}},
        {"beyond edge diagonal clamps", {-300, 400}, {-0.6f, -0.8f}, {-60, 80}},
    };
    for (const Case& c : cases) {
        InputHarness h;
        // The press lands on the centre and shares a frame with the move. That way the finger
        // already holds the joystick when the offset goes beyond the 200 px touch area.
        h.input.PushPointer(1, kCentre, PointerAction::Down);
        h.Pointer(1, kCentre + c.offset, PointerAction::Move);
        ExpectVec(h.input.joystickValue(), c.value, c.name);
        ExpectVec(h.input.axes(), c.value, c.name);
        const JoystickView v = h.input.joystickView();
        EXPECT_TRUE(v.active) << c.name;
        ExpectVec(v.knob - v.center, c.knob, c.name);

        // Lifting the finger must reset both the value and the knob, wherever the finger was at
        // the time.
        h.Pointer(1, kCentre + c.offset, PointerAction::Up);
        ExpectVec(h.input.joystickValue(), {0, 0}, c.name);
        EXPECT_FALSE(h.input.joystickView().active) << c.name;
        ExpectVec(h.input.joystickView().knob, kCentre, c.name);
    }
}

TEST(Joystick, OnlyPressesInsideTheTouchAreaTakeIt) {
    struct Case {
        Vec2 press;
        bool takes;
        Vec2 value;  // right after the press
    };
    // The touch area ends at 200 px, so 199 takes the joystick and 201 does not. A press that
    // takes it deflects it at once, without waiting for a move.
    const Case cases[] = {
        {kCentre + Vec2(150, 0), true, {1, 0}},  // in the area, beyond the radius: full deflection
        {kCentre + Vec2(0, 199), true, {0, -1}}, {kCentre + Vec2(0, -201), false, {0, 0}},
        {kCentre + Vec2(250, 0), false, {0, 0}}, {{500, 100}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        InputHarness h;
        h.Pointer(3, c.press, PointerAction::Down);
        EXPECT_EQ(h.input.joystickView().active, c.takes) << c.press.x << "," << c.press.y;
        ExpectVec(h.input.joystickValue(), c.value, "press");
        // Dragging into the joystick later does not take it either.
        h.Pointer(3, kCentre + Vec2(50, 0), PointerAction::Move);
        ExpectVec(h.input.joystickValue(), c.takes ? Vec2(0.5f, 0) : Vec2(0), "drag");
    }
}

TEST(Joystick, DefaultsSitBottomCentreAndFollowTheScreenSize) {
    World world;
    Input& input = world.GetOrCreate<Input>();
    JoystickView v = input.joystickView();
    // No size has been set yet, so this checks the service's own 1280 × 720. The centre is at half
    // the width and 0.82 of the height, and the radius is 0.09 of 720.
    ExpectVec(v.center, {640, 0.82f * 720}, "1280x720");
    EXPECT_NEAR(v.radius, 0.09f * 720, 1e-3f);
    input.SetScreenSize(2000, 1000);
    // Applying even the valid half of this size would show below, as a height of 500 would put the
    // centre at y 410 instead of 820.
    input.SetScreenSize(0, 500);  // ignored
    v = input.joystickView();
    ExpectVec(v.center, {1000, 820}, "2000x1000");
    EXPECT_NEAR(v.radius, 90, 1e-3f);
}

TEST(Joystick, PressOnUiNeverMovesIt) {
    struct Case {
        const char* name;
        bool flag;     // the backend marks the event
        bool hitTest;  // the UI's hit test claims the point
    };
    // Each case uses only one of the two ways a press can count as being on the UI, so neither can
    // hide a failure of the other.
    const Case cases[] = {{"event flag", true, false}, {"ui hit test", false, true}};
    for (const Case& c : cases) {
        InputHarness h;
        // The claimed circle is 30 px wide on each side of the centre, which leaves the later
        // press at 50 px free to take the joystick.
        h.input.SetUiHitTest([&](Vec2 p) { return c.hitTest && glm::distance(p, kCentre) < 30; });
        h.Pointer(1, kCentre, PointerAction::Down, c.flag);
        // Stops the test here if the list is empty, because the next line reads its first element.
        ASSERT_EQ(h.input.pointerEvents().size(), 1u);
        EXPECT_TRUE(h.input.pointerEvents()[0].overUi) << c.name;
        // The drags leave the claimed circle, and the first stays within the touch area: where the
        // press began decides, not where the finger is now.
        for (Vec2 to : {Vec2(80, 0), Vec2(0, -100), Vec2(-300, 0)}) {
            h.Pointer(1, kCentre + to, PointerAction::Move);
            EXPECT_FALSE(h.input.joystickView().active) << c.name;
            ExpectVec(h.input.axes(), {0, 0}, c.name);
        }
        h.Pointer(1, kCentre, PointerAction::Up);
        // A press beside the button still works.
        h.Pointer(2, kCentre + Vec2(50, 0), PointerAction::Down);
        ExpectVec(h.input.joystickValue(), {0.5f, 0}, c.name);
    }
}

TEST(Joystick, SecondFingerDoesNotStealIt) {
    InputHarness h;
    h.Pointer(1, kCentre + Vec2(50, 0), PointerAction::Down);
    h.Pointer(2, kCentre + Vec2(-50, 0), PointerAction::Down);
    h.Pointer(2, kCentre + Vec2(0, -100), PointerAction::Move);
    ExpectVec(h.input.joystickValue(), {0.5f, 0}, "finger 2 moves");
    h.Pointer(2, kCentre, PointerAction::Up);
    EXPECT_TRUE(h.input.joystickView().active);
    ExpectVec(h.input.joystickValue(), {0.5f, 0}, "finger 2 lifted");

    h.Pointer(3, kCentre, PointerAction::Down);  // finger 3 stays down through finger 1's release
    h.Pointer(1, kCentre + Vec2(50, 0), PointerAction::Up);
    // Finger 3 is down inside the touch area when finger 1 lets go, yet it must not inherit the
    // joystick. Only a new press can take it.
    h.Pointer(3, kCentre + Vec2(0, -100), PointerAction::Move);
    EXPECT_FALSE(h.input.joystickView().active);
    ExpectVec(h.input.joystickValue(), {0, 0}, "finger 1 lifted");
}

TEST(Keys, PressedAndReleasedLastOneFrame) {
    InputHarness h;
    struct Step {
        const char* name;
        int push;  // 1 down, 0 up, -1 nothing
        bool down, pressed, released;
    };
    // The steps share one harness, so each starts from the state the previous one left. A second
    // down while the key is held is not a new press, and an up for a key that is already up is not
    // a release.
    const Step steps[] = {
        {"press", 1, true, true, false},   {"hold", -1, true, false, false},
        {"repeat", 1, true, false, false}, {"release", 0, false, false, true},
        {"idle", -1, false, false, false}, {"release again", 0, false, false, false},
    };
    for (const Step& s : steps) {
        if (s.push >= 0) h.input.PushKey(Key::Space, s.push == 1);
        h.Frame();
        EXPECT_EQ(h.input.IsDown(Key::Space), s.down) << s.name;
        EXPECT_EQ(h.input.WasPressed(Key::Space), s.pressed) << s.name;
        EXPECT_EQ(h.input.WasReleased(Key::Space), s.released) << s.name;
        EXPECT_FALSE(h.input.IsDown(Key::Escape)) << s.name;
    }
    // A tap shorter than a frame is still seen.
    h.input.PushKey(Key::F5, true);
    // Both edges must be reported although the key is up before and after the frame, so they
    // cannot come from comparing the held state of two frames.
    h.input.PushKey(Key::F5, false);
    h.Frame();
    EXPECT_TRUE(h.input.WasPressed(Key::F5));
    EXPECT_TRUE(h.input.WasReleased(Key::F5));
    EXPECT_FALSE(h.input.IsDown(Key::F5));
}

TEST(Keys, WasdAndArrowsMoveTheSameAxesClampedWithTheJoystick) {
    // One over the square root of two: the sum (1, 1) of two perpendicular directions, scaled back
    // to length 1.
    constexpr float d = 0.70710678f;
    struct Case {
        const char* name;
        std::vector<Key> keys;
        Vec2 joystickOffset;  // px from the centre; (0,0): not held
        Vec2 axes;
    };
    // Keys and joystick are added and the sum is limited to length 1: 0.5 + 1 to the right gives
    // 1, and 0.5 up with S gives -0.5. Two keys for the same direction count once, so W+Up+S is 0
    // and not 1.
    const Case cases[] = {
        {"W", {Key::W}, {}, {0, 1}},
        {"Up", {Key::Up}, {}, {0, 1}},
        {"W+Up count once", {Key::W, Key::Up}, {}, {0, 1}},
        {"S", {Key::S}, {}, {0, -1}},
        {"Left", {Key::Left}, {}, {-1, 0}},
        {"D", {Key::D}, {}, {1, 0}},
        {"W+D diagonal", {Key::W, Key::D}, {}, {d, d}},
        {"Left+Down diagonal", {Key::Left, Key::Down}, {}, {-d, -d}},
        {"A+Right cancel", {Key::A, Key::Right}, {}, {0, 0}},
        {"W+Up+S cancel", {Key::W, Key::Up, Key::S}, {}, {0, 0}},
        {"Q moves nothing", {Key::Q}, {}, {0, 0}},
        {"joystick right + W", {Key::W}, {100, 0}, {d, d}},
        {"joystick half right + D", {Key::D}, {50, 0}, {1, 0}},
        {"joystick half up + S", {Key::S}, {0, -50}, {0, -0.5f}},
    };
    for (const Case& c : cases) {
        InputHarness h;
        if (c.joystickOffset != Vec2(0)) {
            h.input.PushPointer(1, kCentre, PointerAction::Down);
            h.input.PushPointer(1, kCentre + c.joystickOffset, PointerAction::Move);
        }
        for (Key k : c.keys) h.input.PushKey(k, true);
        h.Frame();
        ExpectVec(h.input.axes(), c.axes, c.name);
        EXPECT_LE(glm::length(h.input.axes()), 1.0f + 1e-6f) << c.name;
        // Releases all eight keys, also those the case never pressed. The check reads keyAxes
        // because in the joystick cases the finger is still down and axes would not be zero.
        h.Keys({Key::W, Key::A, Key::S, Key::D, Key::Up, Key::Down, Key::Left, Key::Right}, false);
        ExpectVec(h.input.keyAxes(), {0, 0}, c.name);
    }
}

// Reads the input in its tick and pushes a key the first time: what it pushes shows up a frame later.
struct InputProbe : Component {
    std::vector<bool> seenDown;
    std::vector<float> seenVertical;
    void Tick() override {
        Input& in = world().GetOrCreate<Input>();
        seenDown.push_back(in.IsDown(Key::Digit2));
        seenVertical.push_back(in.axes().y);
        // The size is 1 only in the first tick, right after the entry above was added, so the key
        // is pushed once.
        if (seenDown.size() == 1) in.PushKey(Key::Digit2, true);
    }
};

TEST(Input, EventsApplyAtTheNextInputPhase) {
    InputHarness h;
    InputProbe* probe = h.world.CreateObject("probe")->AddComponent<InputProbe>();
    h.input.PushPointer(1, kCentre, PointerAction::Down);
    h.input.PushPointer(1, kCentre + Vec2(0, -100), PointerAction::Move);
    EXPECT_FALSE(h.input.joystickView().active);  // nothing applied before the frame
    h.Frame();
    h.Frame();
    // The key pushed during the first tick misses that frame's input phase and is first seen in
    // the second tick.
    EXPECT_EQ(probe->seenDown, (std::vector<bool>{false, true}));
    // The press and the move were pushed before the first frame, so its tick already sees full
    // deflection. The second frame has no events, but the finger still holds the joystick.
    EXPECT_EQ(probe->seenVertical, (std::vector<float>{1, 1}));
    EXPECT_TRUE(h.input.pointerEvents().empty());  // the second frame had none
}

TEST(JoystickComponent, SetsTheJoystickAndReadsTheAxes) {
    RegisterInputTypes();
    const TypeDesc* t = Registry::Get().Find("Joystick");
    ASSERT_NE(t, nullptr);
    for (const char* f : {"center", "radius", "deadZone", "touchScale"})
        EXPECT_NE(t->FindField(f), nullptr) << f;

    InputHarness h;
    GameObject* o = h.world.CreateObject("stick");
    // Keeps the component from being enabled as soon as it is added, so the fields can be set
    // before they are handed over.
    o->SetActive(false);
    Joystick* j = o->AddComponent<Joystick>();
    j->center = {0.25f, 0.5f};
    j->radius = 0.2f;
    o->SetActive(true);  // on enable the fields reach the service
    EXPECT_NEAR(h.input.joystickView().radius, 200, 1e-3f);
    h.Pointer(1, {250, 500}, PointerAction::Down);
    // The finger is (100, -100) px from the centre at (250, 500). Divided by the 200 px radius,
    // with y flipped, that is 0.5 on both axes.
    h.Pointer(1, {350, 400}, PointerAction::Move);
    EXPECT_TRUE(j->IsHeld());
    EXPECT_NEAR(j->Horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(j->Vertical(), 0.5f, 1e-5f);
    h.Keys({Key::A}, true);
    EXPECT_NEAR(j->Horizontal(), -0.5f, 1e-5f);  // joystick 0.5 plus A's -1
}

}  // namespace

namespace {

TEST(InputScript, RefusesMalformedActionsNamingThem) {
    // Covers ranges that are incomplete, reversed or of zero length, unknown keys and actions,
    // times that are missing, negative or not numbers, a tap coordinate above 1, surplus
    // arguments, and sizes, durations and repeat counts out of bounds.
    const char* bad[] = {
        "hold W",
        "hold W 3-1",
        "hold W 1-1",
        "hold Z 1-2",
        "press F13 1",
        "press F1",
        "press F1 -1",
        "press F1 x",
        "tap 0.5 1.5 1",
        "tap 0.5 0.5",
        "jump 1",
        "hold W 1-2; nod 3",
        "press W 1 2",
        "tap 0.5 0.5 1e99",
        "down W",
        "up Z 1",
        "pointer 1 fly 2 3 4",
        "pointer x down 2 3 4",
        "pointer 1 down 2 3 4 over",
        "screen 0 720 1",
        "screen 1280 720",
        "dt 0",
        "dt 2",
        "dt 0.1 5",
        "dt 0.1 x0",
        "dt 0.1 x",
    };
    for (const char* text : bad) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, error)) << text;
        EXPECT_NE(error.find("bad input action"), std::string::npos) << text << ": " << error;
        // Parsing is all or nothing: in "hold W 1-2; nod 3" the first action is valid, but it must
        // not be kept.
        EXPECT_TRUE(script.empty()) << text;
    }
    InputScript script;
    std::string error;
    // Stray spaces and the empty action between two semicolons are accepted, as are the limits: a
    // time of 0 and tap coordinates of exactly 0 and 1.
    EXPECT_TRUE(script.Parse(" hold Up 0-1 ;; press F12 2; tap 1 0 3; press 4 0 ", error)) << error;
    EXPECT_FALSE(script.empty());
    // Line breaks separate actions as semicolons do, with or without a carriage return, and #
    // starts a comment at the beginning of a line or after an action.
    EXPECT_TRUE(
        script.Parse("# a recorded session\r\ndown W 0 # comment\nup W 1\npointer -1 move 2.5 3 1 ui\n"
                     "screen 640 480 0\ndt 0.02 x3\ndt 0.05\n",
                     error))
        << error;
    // The x3 line stands for frames 0 to 2 and the last line for frame 3, so index 4 is the first
    // one past the end.
    EXPECT_EQ(script.frameCount(), 4);
    EXPECT_FLOAT_EQ(script.FrameDuration(2, 1), 0.02f);
    EXPECT_FLOAT_EQ(script.FrameDuration(3, 1), 0.05f);
    EXPECT_FLOAT_EQ(script.FrameDuration(4, 1), 1.0f) << "past the script's frames: the fallback";
    EXPECT_FALSE(script.empty());
    EXPECT_EQ(KeyFromName("F1"), Key::F1);
    EXPECT_EQ(KeyFromName("3"), Key::Digit3);
    // Names are case-sensitive, and Key::Count is the answer for a name that matches no key.
    EXPECT_EQ(KeyFromName("f1"), Key::Count);
}

// Frames of 1/8 s so the times are exact: what each frame sees after the script fed it.
TEST(InputScript, HoldsPressesAndTapsReachInputAtTheirTimes) {
    InputHarness h;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("hold W 0.25-0.75; press F1 0.5; tap 0.5 0.8 0.375", error)) << error;
    std::vector<int> wDown, f1Pressed, stickActive;
    for (int frame = 0; frame < 10; ++frame) {
        // Feed gets the time at which the coming frame starts, and must run before the frame so
        // that its events are applied in it.
        script.Feed(h.input, h.world.clock().time);
        h.world.Frame(0.125f, 0.125f);
        wDown.push_back(h.input.IsDown(Key::W));
        f1Pressed.push_back(h.input.WasPressed(Key::F1));
        stickActive.push_back(h.input.joystickView().active);
    }
    // Frame n starts at n × 0.125 s. The hold from 0.25 to 0.75 therefore goes down in frame 2 and
    // up in frame 6, the press at 0.5 falls in frame 4 and the tap at 0.375 in frame 3.
    EXPECT_EQ(wDown, (std::vector<int>{0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(f1Pressed, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(h.input.IsDown(Key::F1));
    // The tap lands on the joystick's centre for one frame, then lifts.
    EXPECT_EQ(stickActive, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

// What the game can read of one frame's input: the keys' pressed/released/down and the pointer events.
std::string FrameInput(const Input& input) {
    // A key that does nothing adds no text. One newly pressed and still held adds its index and
    // 101, the flags for pressed, released and down.
    std::string out;
    for (int k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (input.WasPressed(key) || input.WasReleased(key) || input.IsDown(key))
            out += std::to_string(k) + ":" + std::to_string(input.WasPressed(key)) +
                   std::to_string(input.WasReleased(key)) + std::to_string(input.IsDown(key)) + " ";
    }
    for (const PointerEvent& e : input.pointerEvents())
        out += "p" + std::to_string(e.id) + "/" + std::to_string(static_cast<int>(e.action)) + "/" +
               std::to_string(e.position.x) + "," + std::to_string(e.position.y) + "/" +
               std::to_string(e.overUi) + " ";
    // The closing bar marks the end of a frame, so input that slips into a neighbouring frame
    // changes the joined text.
    return out + "screen " + std::to_string(input.screenSize().x) + " | ";
}

// Every way a key can change within one frame (down and up again, up and down again, ...), a drag of the
// joystick, a resize and uneven frames: the recording, replayed, gives each frame the same input.
TEST(InputRecorder, ARecordingReplaysEveryFrameAsItWas) {
    struct Push {
        int frame;
        std::vector<std::pair<Key, bool>> keys;
        std::vector<PointerEvent> pointers;
    };
    // Frames 2 and 3 both release and press W but differ in how it ends up, so a recording has to
    // keep the final state as well as the edges.
    const std::vector<Push> pushes = {
        {1, {{Key::W, true}}, {}},
        {2, {{Key::W, false}, {Key::W, true}}, {}},                     // up and down again
        {3, {{Key::W, false}, {Key::W, true}, {Key::W, false}}, {}},    // up, down, up
        {4, {{Key::F1, true}, {Key::F1, false}}, {}},                   // a press within one frame
        {5, {{Key::A, true}, {Key::A, false}, {Key::A, true}}, {}},     // down, up, down
        {6, {{Key::A, true}}, {{3, {500, 800}, PointerAction::Down}}},  // key repeat; a finger on the stick
        {7, {}, {{3, {560, 760.25f}, PointerAction::Move}, {3, {590, 700}, PointerAction::Move}}},
        {8,
         {{Key::A, false}},
         {{3, {590, 700}, PointerAction::Up}, {-1, {10, 20}, PointerAction::Down, true}}},
        {9, {}, {{-1, {10, 20}, PointerAction::Up}}},
    };
    // Uneven steps, repeated in turn over the 12 frames, so that replaying at a fixed rate could
    // not pass.
    const float durations[] = {1 / 60.0f, 1 / 60.0f, 0.05f, 0.011f, 1 / 30.0f};
    const std::string path = testing::TempDir() + "input_recorder_test.input";

    std::string recorded;
    {
        InputHarness h;
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(path, "test", error)) << error;
        for (int frame = 0; frame < 12; ++frame) {
            if (frame == 8) h.input.SetScreenSize(800, 600);
            for (const Push& p : pushes)
                if (p.frame == frame) {
                    for (auto [key, down] : p.keys) h.input.PushKey(key, down);
                    for (const PointerEvent& e : p.pointers) h.input.PushPointer(e);
                }
            // Taken before the frame advances the clock, because this is the time the replay
            // passes to Feed for the same frame.
            const double start = h.world.clock().time;
            const float dt = durations[frame % 5];
            h.world.Frame(dt, dt);
            // Capture runs after the frame, when the pushed events have been applied and can be
            // read back from the service.
            recorder.Capture(h.input, start, dt);
            recorded += FrameInput(h.input);
        }
        ASSERT_TRUE(recorder.Close(error)) << error;
    }
    std::stringstream file;
    // The temporary stream closes the file at the end of this statement, before the file is
    // removed. Some platforms refuse to remove an open file.
    file << std::ifstream(path).rdbuf();
    std::remove(path.c_str());

    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(file.str(), error)) << error << "\n" << file.str();
    // The three frames without any events (0, 10 and 11) count too, or the replay would end early.
    EXPECT_EQ(script.frameCount(), 12);
    InputHarness h;
    std::string replayed;
    for (long frame = 0; frame < script.frameCount(); ++frame) {
        const float dt = script.FrameDuration(frame, 1);
        // Compared exactly, not within a tolerance: the duration must survive being written as
        // text and parsed again, or the two clocks would drift apart.
        EXPECT_EQ(dt, durations[frame % 5]) << frame;
        script.Feed(h.input, h.world.clock().time);
        h.world.Frame(dt, dt);
        replayed += FrameInput(h.input);
    }
    EXPECT_EQ(replayed, recorded) << file.str();
}

}  // namespace
