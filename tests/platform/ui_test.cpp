/*
 * Builds small UI scenes in a real world and compares layout, hits, button events and draw items
 * with pixels, names and counts worked out by hand. UiScene supplies the world, its Input and Ui
 * and one canvas; tests add boxes and buttons to it, and Ui::Refresh turns them into screen rects
 * and a draw list. Pointer tests queue events in Input and run a frame, which delivers them to the
 * buttons. Rects and draw items are read after a Refresh that follows the scene change. Screen
 * coordinates start at the top left and y grows downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/world_panel.h"
#include "support/log_capture.h"

namespace {

// A 1000 × 2000 portrait screen and a canvas made for exactly that, so one canvas unit is one pixel
// unless a test says otherwise.
struct UiScene {
    // Declared first because the two references below are bound to objects this world creates, and
    // members initialise in declaration order.
    World world;
    Input& input = world.GetOrCreate<Input>();
    Ui& ui = world.GetOrCreate<Ui>();
    // Points at a component on an object of the world and is not owned here. root() follows it, so
    // pointing it at another canvas changes where later boxes go.
    Canvas* canvas = nullptr;

    explicit UiScene(Vec2 screen = {1000, 2000}) {
        // The screen size is set before any canvas exists, so the first layout already sees it.
        // Fractions of a pixel are cut off by the casts.
        input.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        canvas = AddCanvas("Hud", 0);
    }
    Canvas* AddCanvas(const std::string& name, int sortOrder) {
        // Each canvas gets an object of its own at the scene root, so canvases don't nest unless a
        // test builds that by hand.
        Canvas* c = world.CreateObject(name)->AddComponent<Canvas>();
        c->referenceResolution = {1000, 2000};
        c->sortOrder = sortOrder;
        return c;
    }
    GameObject* root() const { return &canvas->gameObject(); }
    /// A rect at `min` [canvas units] from the parent's top-left corner, with an image unless told not to.
    GameObject* Box(GameObject* parent, const std::string& name, Vec2 min, Vec2 size, bool image = true) {
        GameObject* o = world.CreateObject(name, &parent->transform());
        UiRect* r = o->AddComponent<UiRect>();
        // With both anchors and the pivot at the top-left corner, the anchored position is simply
        // the offset from the parent's corner and the size is taken as it is. Tests that want
        // stretching or centring overwrite these fields afterwards.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = min;
        r->size = size;
        if (image) o->AddComponent<UiImage>();
        return o;
    }
    UiButton* Button(GameObject* parent, const std::string& name, Vec2 min, Vec2 size) {
        // The button shares its object with the image that Box adds. That image is what a pointer
        // hits, so its raycastTarget, enabled state and colour matter to the button tests.
        return Box(parent, name, min, size)->AddComponent<UiButton>();
    }
    void Frame() { world.Frame(1 / 60.0f, 1 / 60.0f); }
    // Queues one event and runs a whole frame for it. Tests that need several events within the
    // same frame push them into the input directly and call Frame once.
    void Pointer(int64_t id, Vec2 at, PointerAction a) {
        input.PushPointer(id, at, a);
        Frame();
    }
};

// Turns a missing component into the text "none", so hits and misses compare the same way. No
// object in these scenes may itself be called "none". The pointer belongs to the object's name and
// is good only while that object lives and keeps it.
const char* NameOf(const Component* c) { return c ? c->gameObject().name.c_str() : "none"; }

// Positions and sizes may be off by a thousandth of a pixel, enough for float rounding in the
// scale factors but not for a wrong anchor or pivot.
void ExpectRect(const ScreenRect& got, Vec2 min, Vec2 size, const std::string& what) {
    EXPECT_NEAR(got.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(got.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(got.size.x, size.x, 1e-3f) << what;
    EXPECT_NEAR(got.size.y, size.y, 1e-3f) << what;
}

// --- canvas scaling ------------------------------------------------------------------------------------

TEST(CanvasScale, FollowsTheScreenByTheMatchFactor) {
    struct Case {
        CanvasScaleMode mode;
        Vec2 reference;
        float match;
        Vec2 screen;
        float scale;
    };
    constexpr auto kWith = CanvasScaleMode::ScaleWithScreenSize;
    // With match m the expected scale is (width ratio)^(1 − m) · (height ratio)^m. For 1280 × 1440
    // against 1280 × 720 the ratios are 1 and 2, so m = 0.5 gives √2. In the row with match 3 the
    // ratios are 2 and 4: clamped to 1 the height decides and gives 4, while unclamped the formula
    // would give 16. A zero width on either side falls back to 1.
    const Case cases[] = {
        {kWith, {1080, 1920}, 0.5f, {1080, 1920}, 1},
        {kWith, {1080, 1920}, 0.5f, {540, 960}, 0.5f},
        {kWith, {1080, 1920}, 0, {1920, 1080}, 1920.0f / 1080},  // width decides
        {kWith, {1080, 1920}, 1, {1920, 1080}, 1080.0f / 1920},  // height decides
        {kWith, {1080, 1920}, 0.5f, {1920, 1080}, 1},            // geometric blend of 16/9 and 9/16
        {kWith, {1280, 720}, 0.5f, {2560, 1440}, 2},
        {kWith, {1280, 720}, 0.5f, {1280, 1440}, std::sqrt(2.0f)},
        {kWith, {1280, 720}, 0.25f, {2560, 720}, std::pow(2.0f, 0.75f)},
        {kWith, {1280, 720}, 3, {2560, 1440 * 2}, 4},  // match clamped to 1
        {kWith, {1280, 720}, 0.5f, {0, 720}, 1},       // no screen yet
        {kWith, {0, 720}, 0.5f, {1280, 720}, 1},       // broken reference
        {CanvasScaleMode::ConstantPixelSize, {1280, 720}, 0.5f, {2560, 1440}, 1.5f},
    };
    for (const Case& c : cases) {
        // The canvas stands alone, without an object or a world: the factor comes only from its
        // fields and the screen passed in.
        Canvas canvas;
        canvas.scaleMode = c.mode;
        canvas.referenceResolution = c.reference;
        canvas.match = c.match;
        // Set in all cases, so the rows that scale with the screen also show that this value is
        // ignored there; only the constant mode may return 1.5.
        canvas.constantScale = 1.5f;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(CanvasScale, SizesAndPositionsScaleAndStretchedRectsFillTheScreen) {
    struct Case {
        Vec2 screen;
        float scale;
    };
    // The last case doubles the width and halves the height. The two ratios cancel to 1 only when
    // match is 0.5, so it relies on the default that the fixture leaves untouched.
    const Case cases[] = {{{1000, 2000}, 1}, {{500, 1000}, 0.5f}, {{2000, 4000}, 2}, {{2000, 1000}, 1}};
    for (const Case& c : cases) {
        UiScene s(c.screen);
        EXPECT_NEAR(s.canvas->scaleFactor(), c.scale, 1e-5f);
        GameObject* full = s.Box(s.root(), "Full", {0, 0}, {0, 0});
        UiRect* fr = full->GetComponent<UiRect>();
        // The anchors now span the whole parent, and size is added to that span, so a size of zero
        // means exactly as big as the canvas.
        fr->anchorMax = {1, 1};
        UiRect* box = s.Box(s.root(), "Box", {10, 20}, {100, 50})->GetComponent<UiRect>();
        UiText* label = box->gameObject().AddComponent<UiText>();
        label->text = "Go";
        label->fontSize = 40;
        s.ui.Refresh();
        const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
        ExpectRect(fr->screenRect(), {0, 0}, c.screen, what);
        ExpectRect(box->screenRect(), Vec2(10, 20) * c.scale, Vec2(100, 50) * c.scale, what);
        // Three items: the image of Full, the image of Box, then the text of Box. This has to be
        // an ASSERT, since the next line reads index 2.
        ASSERT_EQ(s.ui.drawList().size(), 3u);
        EXPECT_NEAR(s.ui.drawList()[2].fontPixels, 40 * c.scale, 1e-4f) << what;
    }
}

// --- rects ---------------------------------------------------------------------------------------------

TEST(UiRectLayout, AnchorsPivotsAndTransformGiveTheScreenRect) {
    // The parent: 400 × 300 at (100, 200), so its centre is (300, 350) and its corners round numbers.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 localPosition;
        Vec2 localScale;
        Vec2 min, extent;  // expected [px]
    };
    // The size is the anchored span plus the size field. The pivot point lies at the pivot's share
    // of that span plus the position, and the rect is laid around it, scaled. For the margins row:
    // 400 − 20 = 380 by 300 − 40 = 260 around (300, 350), so the corner is (110, 220). In the last
    // row 400 − 500 is cut to width 0, leaving the corner at x = 300. The mirrored row stays at
    // (100, 200), where a true flip about its corner would cover x from 0 to 100.
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {0, 0},
         {1, 1},
         {250, 325},
         {100, 50}},
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {0, 0}, {1, 1}, {110, 220}, {50, 60}},
        {"bottom-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {0, 0},
         {1, 1},
         {440, 440},
         {50, 50}},
        {"pivot bottom-left on centre",
         {.5f, .5f},
         {.5f, .5f},
         {0, 1},
         {0, 0},
         {50, 50},
         {0, 0},
         {1, 1},
         {300, 300},
         {50, 50}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {0, 0},
         {1, 1},
         {110, 220},
         {380, 260}},
        {"stretched across",
         {0, .5f},
         {1, .5f},
         {.5f, .5f},
         {0, 10},
         {0, 80},
         {0, 0},
         {1, 1},
         {100, 320},
         {400, 80}},
        {"stretched, pivot left",
         {0, 0},
         {1, 1},
         {0, 0},
         {5, 5},
         {0, 0},
         {0, 0},
         {1, 1},
         {105, 205},
         {400, 300}},
        {"local position adds",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 60},
         {5, -5},
         {1, 1},
         {115, 215},
         {50, 60}},
        {"scaled about the pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {0, 0},
         {2, 2},
         {200, 300},
         {200, 100}},
        {"scaled about a corner pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {0, 0},
         {1.5f, 1},
         {100, 200},
         {150, 50}},
        {"mirrored scale keeps a positive size",
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {0, 0},
         {-1, 1},
         {100, 200},
         {100, 50}},
        {"size cannot go negative",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-500, -20},
         {0, 0},
         {1, 1},
         {300, 210},
         {0, 280}},
    };
    // A fresh scene for each case, so nothing laid out for one case can help or hide an error in
    // the next.
    for (const Case& c : cases) {
        UiScene s;
        GameObject* parent = s.Box(s.root(), "Parent", {100, 200}, {400, 300});
        GameObject* child = s.Box(parent, "Child", {0, 0}, {0, 0});
        UiRect* r = child->GetComponent<UiRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.position;
        r->size = c.size;
        // The layout is flat: z stays 0 for the position and 1 for the scale.
        child->transform().SetLocalPosition({c.localPosition, 0});
        child->transform().SetLocalScale({c.localScale, 1});
        s.ui.Refresh();
        ExpectRect(r->screenRect(), c.min, c.extent, c.name);
        EXPECT_TRUE(r->shown()) << c.name;
    }
}

TEST(UiRectLayout, ChildrenInheritScaleAndPlainObjectsPassTheRectThrough) {
    UiScene s({500, 1000});  // canvas scale 0.5
    GameObject* panel = s.Box(s.root(), "Panel", {100, 100}, {400, 400});
    panel->transform().SetLocalScale({2, 2, 1});                             // about its top-left pivot
    GameObject* group = s.world.CreateObject("Group", &panel->transform());  // no UiRect
    group->transform().SetLocalPosition({1000, 1000, 0});                    // ignored without a UiRect
    UiRect* leaf = s.Box(group, "Leaf", {10, 10}, {20, 20})->GetComponent<UiRect>();
    s.ui.Refresh();
    // Panel: at 50 px, 200 px × 2 = 400 px. Leaf: 10 units × 0.5 × 2 = 10 px from it, 20 px big.
    ExpectRect(panel->GetComponent<UiRect>()->screenRect(), {50, 50}, {400, 400}, "panel");
    // The leaf starts 10 px from the panel's corner, so neither the group's missing rect nor its
    // local position of 1000 adds anything, while the panel's scale of 2 still reaches the leaf
    // through it.
    ExpectRect(leaf->screenRect(), {60, 60}, {20, 20}, "leaf");
}

TEST(UiRectLayout, AHudBiggerThanTheFirstLayoutStillLaysOutFromItsParents) {
    UiScene s;
    GameObject* parent = s.root();
    std::vector<UiRect*> chain;
    for (int i = 0; i < 300; ++i) {  // a deep chain and a sibling at each level, past the lists' first size
        s.Box(parent, "Side", {0, 0}, {1, 1});
        // Each link sits (1, 2) further than its parent, so the level is visible in the result:
        // after 300 levels the deepest one must be at (300, 600). An entry laid out from the wrong
        // parent would give another offset.
        parent = s.Box(parent, "Link", {1, 2}, {500, 500});
        chain.push_back(parent->GetComponent<UiRect>());
    }
    s.ui.Refresh();
    ExpectRect(chain.back()->screenRect(), {300, 600}, {500, 500}, "deepest");
    // Two images per level over 300 levels. None is dropped, although the links reach past the
    // edges of their parents.
    EXPECT_EQ(s.ui.drawList().size(), 600u);
}

TEST(UiRectLayout, RectsOutsideAnActiveCanvasAreNotShown) {
    UiScene s;
    UiRect* inside = s.Box(s.root(), "In", {0, 0}, {10, 10})->GetComponent<UiRect>();
    GameObject* stray = s.world.CreateObject("Stray");
    // This box has a rect and an image but no canvas anywhere above it, so it has nothing to be
    // laid out against.
    UiRect* outside = s.Box(stray, "Out", {0, 0}, {10, 10})->GetComponent<UiRect>();
    s.ui.Refresh();
    EXPECT_TRUE(inside->shown());
    EXPECT_FALSE(outside->shown());
    inside->gameObject().SetActive(false);
    s.ui.Refresh();
    EXPECT_FALSE(inside->shown());
    // Now the roles are swapped: the box itself is switched on again but its canvas object is off.
    // Being active on its own is not enough to be shown.
    s.root()->SetActive(false);
    inside->gameObject().SetActive(true);
    s.ui.Refresh();
    EXPECT_FALSE(inside->shown());
    EXPECT_TRUE(s.ui.drawList().empty());
}

// --- hit testing ---------------------------------------------------------------------------------------

// Canvas Hud (order 0): Back [0,400)² with a child Icon, then Front [200,600)² on top of it, an inactive
// button and a disabled image on top of Front, and a full-screen image that is no raycast target.
// Canvas Popup (order 1, enabled first): Overlay over Front's corner. Canvas Late (order 0, enabled after
// Hud): Corner over Hud's Bottom.
struct HitScene : UiScene {
    HitScene() {
        // Must be read before canvas is pointed at Hud, because root() goes through that field.
        // From then on root() means Hud, in this constructor and in the tests.
        GameObject* popup = root();  // the fixture's canvas, enabled first, becomes the popup
        popup->name = "Popup";
        canvas->sortOrder = 1;
        canvas = AddCanvas("Hud", 0);
        // Covers [550, 700)², so it overlaps only the last 50 units of Front. That makes (599,
        // 599) a contest between the canvases, while (599, 540) is Front alone.
        Box(popup, "Overlay", {550, 550}, {150, 150});
        GameObject* back = &Button(root(), "Back", {0, 0}, {400, 400})->gameObject();
        Box(back, "Icon", {50, 50}, {100, 100});
        Button(root(), "Front", {200, 200}, {400, 400});
        Button(root(), "Hidden", {300, 300}, {200, 200})->gameObject().SetActive(false);
        // This lies exactly over Front's top-left corner and comes later among the siblings, so a
        // hit test that forgot the enabled flag would return it at (250, 250).
        Box(root(), "Switched off", {200, 200}, {100, 100})->GetComponent<UiImage>()->SetEnabled(false);
        Box(root(), "Ghost", {0, 0}, {1000, 2000})->GetComponent<UiImage>()->raycastTarget = false;
        Box(root(), "Bottom", {0, 900}, {100, 100});
        Canvas* late = AddCanvas("Late", 0);
        Box(&late->gameObject(), "Corner", {0, 900}, {100, 100});
    }
};

// The names expected at one point: the topmost image hit, and the button a press there would go
// to, which may sit on a parent of the image. Both are "none" when nothing is hit.
struct HitCase {
    Vec2 at;
    const char* image;
    const char* button;
};

// Asks all three queries at each point. A point counts as over the UI exactly when an image is hit
// there, which holds for these scenes because they have no world panels.
void ExpectHits(UiScene& s, std::initializer_list<HitCase> cases, const char* stage) {
    for (const HitCase& c : cases) {
        EXPECT_STREQ(NameOf(s.ui.RaycastAt(c.at)), c.image) << stage << " at " << c.at.x << "," << c.at.y;
        EXPECT_STREQ(NameOf(s.ui.ButtonAt(c.at)), c.button) << stage << " at " << c.at.x << "," << c.at.y;
        // The name is wrapped in a std::string because comparing two char pointers would compare
        // addresses and not the text.
        EXPECT_EQ(s.ui.IsOverUi(c.at), std::string(c.image) != "none") << stage;
    }
}

TEST(UiHitTest, TopmostRaycastTargetByCanvasOrderThenHierarchy) {
    HitScene s;
    s.ui.Refresh();
    ExpectHits(s,
               {
                   {{10, 10}, "Back", "Back"},
                   {{100, 100}, "Icon", "Back"},     // a child image belongs to its parent's button
                   {{250, 250}, "Front", "Front"},   // later sibling on top; the disabled image is not hit
                   {{350, 350}, "Front", "Front"},   // the inactive button is not hit
                   {{599, 599}, "Overlay", "none"},  // the higher canvas wins, though enabled first
                   {{599, 540}, "Front", "Front"},
                   {{400, 100}, "none", "none"},   // right edge excluded
                   {{800, 800}, "none", "none"},   // only the ghost, no raycast target
                   {{50, 950}, "Corner", "none"},  // equal order: the canvas enabled later is on top
               },
               "initial");
}

TEST(UiHitTest, FollowsChangesToTheSceneBetweenLayouts) {
    HitScene s;
    s.ui.Refresh();
    // Both pointers are looked up once, while both objects hang directly under the canvas; they
    // stay good through the later re-parenting, until Back is destroyed.
    GameObject* front = &s.root()->transform().Find("Front")->gameObject();
    GameObject* back = &s.root()->transform().Find("Back")->gameObject();
    front->transform().SetSiblingIndex(0);  // now under Back
    s.ui.Refresh();
    // (250, 250) lies in both buttons and now goes to Back, drawn later. (450, 450) lies only in
    // Front, since Back ends at 400.
    ExpectHits(s, {{{250, 250}, "Back", "Back"}, {{450, 450}, "Front", "Front"}}, "reordered");

    s.root()->transform().Find("Hidden")->gameObject().SetActive(true);
    // Only the image of Back is switched off. Its own area stops taking hits, but Icon inside it
    // is still hit and still leads to Back's button, so a button needs no enabled image of its own
    // when a child has one.
    back->GetComponent<UiImage>()->SetEnabled(false);
    s.ui.Refresh();
    ExpectHits(s,
               {{{350, 350}, "Hidden", "Hidden"}, {{10, 10}, "none", "none"}, {{100, 100}, "Icon", "Back"}},
               "toggled");

    // The local values are kept, so Back now starts at Front's corner: it covers [200, 600)² and
    // Icon [250, 350)². That is why 210 hits Back and 260 hits Icon.
    back->transform().SetParent(&front->transform(), false);  // Back and Icon move inside Front
    // The first image is still disabled from the step before. A hit on Back therefore shows that
    // the second image is considered too.
    back->AddComponent<UiImage>();                            // a second image, enabled
    s.ui.Refresh();
    ExpectHits(s, {{{210, 210}, "Back", "Back"}, {{260, 260}, "Icon", "Back"}}, "moved");

    // Takes Icon along as its child, so at (260, 260) Front is uncovered again. The pointer back
    // must not be used after this.
    s.world.DestroyImmediate(back);
    s.ui.Refresh();
    ExpectHits(s, {{{260, 260}, "Front", "Front"}}, "destroyed");
    // canvas is Hud here, so the whole Hud tree stops taking hits while Overlay on the popup
    // canvas goes on.
    s.canvas->SetEnabled(false);
    s.ui.Refresh();
    ExpectHits(s, {{{260, 260}, "none", "none"}, {{599, 599}, "Overlay", "none"}}, "canvas off");
}

// --- pointer routing -----------------------------------------------------------------------------------

struct Counts {
    int down = 0, up = 0, click = 0;
    bool operator==(const Counts&) const = default;
};

// The listeners keep a reference to the counts and not a copy, so the counts must still exist
// whenever the button may raise an event.
void Count(UiButton* b, Counts& c) {
    b->pointerDownListeners.Add([&c] { ++c.down; });
    b->pointerUpListeners.Add([&c] { ++c.up; });
    b->clickListeners.Add([&c] { ++c.click; });
}

// Written as downs/ups/clicks for failure messages, so 1/1/0 reads as a press that ended without a
// click.
std::string Show(const Counts& c) {
    return std::to_string(c.down) + "/" + std::to_string(c.up) + "/" + std::to_string(c.click);
}

TEST(UiButtonEvents, DownUpAndClickFollowThePress) {
    // A [0,200)², B [300,500)² (interactable), C [600,800)² not interactable; nothing elsewhere.
    constexpr Vec2 kA{100, 100}, kB{400, 100}, kC{700, 100}, kOut{100, 1500};
    struct Event {
        int64_t id;
        Vec2 at;
        PointerAction action;
    };
    using PA = PointerAction;
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool oneFrame;  // all events in one frame, else one frame each
        Counts a, b, c;
    };
    // The button hit by the down owns the press. It gets the up wherever the pointer is let go,
    // and a click only if that happens over it. With two fingers, the first one let go over B is
    // not B's own press, so B counts only the second finger. A second down with the same id closes
    // the old press with an up and no click, so pressing A twice and releasing once gives 2/2/1.
    const Case cases[] = {
        {"click", {{1, kA, PA::Down}, {1, kA, PA::Up}}, false, {1, 1, 1}, {}, {}},
        {"click in one frame", {{1, kA, PA::Down}, {1, kA, PA::Up}}, true, {1, 1, 1}, {}, {}},
        {"released outside", {{1, kA, PA::Down}, {1, kOut, PA::Up}}, false, {1, 1, 0}, {}, {}},
        {"released over another button", {{1, kA, PA::Down}, {1, kB, PA::Up}}, false, {1, 1, 0}, {}, {}},
        {"dragged out and back",
         {{1, kA, PA::Down}, {1, kOut, PA::Move}, {1, kA + Vec2(50), PA::Move}, {1, kA, PA::Up}},
         false,
         {1, 1, 1},
         {},
         {}},
        {"pressed outside, released on it", {{1, kOut, PA::Down}, {1, kA, PA::Up}}, false, {}, {}, {}},
        {"not interactable", {{1, kC, PA::Down}, {1, kC, PA::Up}}, false, {}, {}, {}},
        {"two fingers",
         {{1, kA, PA::Down}, {2, kB, PA::Down}, {1, kB, PA::Up}, {2, kB, PA::Up}},
         false,
         {1, 1, 0},
         {1, 1, 1},
         {}},
        {"lost release ends the first press",
         {{1, kA, PA::Down}, {1, kB, PA::Down}, {1, kB, PA::Up}},
         false,
         {1, 1, 0},
         {1, 1, 1},
         {}},
        {"up without down", {{1, kA, PA::Up}}, false, {}, {}, {}},
        {"lost release on the same button",
         {{1, kA, PA::Down}, {1, kA, PA::Down}, {1, kA, PA::Up}},
         false,
         {2, 2, 1},
         {},
         {}},
    };
    // Counts for all three buttons are compared in all cases, so an event that also reaches a
    // wrong button fails as well.
    for (const Case& c : cases) {
        UiScene s;
        Counts a, b, cc;
        Count(s.Button(s.root(), "A", {0, 0}, {200, 200}), a);
        Count(s.Button(s.root(), "B", {300, 0}, {200, 200}), b);
        UiButton* bc = s.Button(s.root(), "C", {600, 0}, {200, 200});
        // Listeners are attached to C even so, which proves that none of them is called while it
        // is not interactable.
        bc->interactable = false;
        Count(bc, cc);
        for (const Event& e : c.events) {
            s.input.PushPointer(e.id, e.at, e.action);
            if (!c.oneFrame) s.Frame();
        }
        // When the events were pushed without frames, this is the frame that handles them all.
        // Otherwise it runs with nothing new queued and must not add any calls.
        s.Frame();
        EXPECT_EQ(a, c.a) << c.name << ": A " << Show(a);
        EXPECT_EQ(b, c.b) << c.name << ": B " << Show(b);
        EXPECT_EQ(cc, c.c) << c.name << ": C " << Show(cc);
    }
}

TEST(UiButtonEvents, PressedWhileHeldOverItAndTintedForTheRenderer) {
    UiScene s;
    UiButton* b = s.Button(s.root(), "A", {0, 0}, {200, 200});
    b->gameObject().GetComponent<UiImage>()->color = {1, 0.5f, 1, 1};
    b->pressedTint = {0.5f, 0.5f, 0.5f, 1};
    b->disabledTint = {1, 1, 1, 0.25f};
    // Lays out afresh and returns the colour of the first draw item, the one the renderer would
    // get. at() throws on an empty list instead of reading past its end.
    auto drawn = [&] {
        s.ui.Refresh();
        return s.ui.drawList().at(0).color;
    };
    EXPECT_EQ(drawn(), (RgbaF{1, 0.5f, 1, 1}));
    s.Pointer(1, {100, 100}, PointerAction::Down);
    EXPECT_TRUE(b->pressed());
    // The tint multiplies the image's colour channel by channel: 1 · 0.5, 0.5 · 0.5 and 1 · 0.5.
    // All values are exact in binary, so the test can compare for equality.
    EXPECT_EQ(drawn(), (RgbaF{0.5f, 0.25f, 0.5f, 1}));
    // x = 300 is outside [0, 200), so the button stops looking pressed, but the press itself is
    // kept: the next move back onto it shows it pressed again without a new down.
    s.Pointer(1, {300, 100}, PointerAction::Move);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->state(), ButtonState::Normal);
    s.Pointer(1, {150, 100}, PointerAction::Move);
    EXPECT_EQ(b->state(), ButtonState::Pressed);
    s.Pointer(1, {150, 100}, PointerAction::Up);
    EXPECT_FALSE(b->pressed());
    b->SetInteractable(false);
    // Only alpha changes, 1 · 0.25. The half green is the image's own colour, which the tints do
    // not overwrite.
    EXPECT_EQ(drawn(), (RgbaF{1, 0.5f, 1, 0.25f}));
}

TEST(UiButtonEvents, HidingAHeldButtonForgetsThePress) {
    UiScene s;
    Counts a;
    UiButton* b = s.Button(s.root(), "A", {0, 0}, {200, 200});
    Count(b, a);
    s.Pointer(1, {100, 100}, PointerAction::Down);
    b->gameObject().SetActive(false);
    // No frame runs between hiding and this check, so deactivating the object has to clear the
    // press right away.
    EXPECT_FALSE(b->pressed());
    b->gameObject().SetActive(true);
    s.Pointer(1, {100, 100}, PointerAction::Up);
    // The up arrives over the visible button, yet neither up nor click is raised: the press ended
    // silently when the button was hidden, leaving only the first down.
    EXPECT_EQ(a, (Counts{1, 0, 0})) << Show(a);
}

TEST(UiButtonEvents, AClickThatHidesItsPanelStopsTheNextEventFromHittingIt) {
    UiScene s;
    GameObject* panel = s.Box(s.root(), "Panel", {0, 0}, {400, 400});
    UiButton* close = s.Button(panel, "Close", {0, 0}, {100, 100});
    Counts under;
    Count(s.Button(s.root(), "Under", {0, 0}, {50, 50}), under);
    // Under was created after the panel and would be drawn over it. Moving it to index 0 puts it
    // below, so the first finger reaches Close.
    s.root()->transform().Find("Under")->SetSiblingIndex(0);  // drawn first, so under the panel
    // Hides the panel in the middle of event handling: three of the four objects at (10, 10) are
    // the panel, Close and Under, and after this only Under may still be hit.
    close->clickListeners.Add([panel] { panel->SetActive(false); });
    // All four events wait in the queue for one frame, and the test asks for no layout between
    // them. The second finger must still see that the panel has just gone and press Under.
    s.input.PushPointer(1, {10, 10}, PointerAction::Down);
    s.input.PushPointer(1, {10, 10}, PointerAction::Up);
    s.input.PushPointer(2, {10, 10}, PointerAction::Down);  // same frame, after the click
    s.input.PushPointer(2, {10, 10}, PointerAction::Up);
    s.Frame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(under, (Counts{1, 1, 1})) << Show(under);
}

TEST(UiButtonEvents, APressOnUiNeverMovesTheJoystick) {
    // Default joystick on 1000 × 2000: centre (500, 1640), touch radius 360 px. A button covers the centre.
    struct Case {
        const char* name;
        bool buttonActive;
        bool raycastTarget;
        bool interactable;
        bool joystickTakes;
        int downs;
    };
    // The second row is the telling one: a button that takes no presses still keeps them from the
    // joystick, because its image is hit. Only when nothing can be hit, as the image is no raycast
    // target or the object is off, does the joystick get the touch.
    const Case cases[] = {
        {"button on top", true, true, true, false, 1},
        {"button not interactable still blocks", true, true, false, false, 0},
        {"image not a raycast target", true, false, true, true, 0},
        {"button hidden", false, true, true, true, 0},
    };
    for (const Case& c : cases) {
        UiScene s;
        Counts counts;
        // Covers (400, 1540) to (600, 1740), so the joystick's centre is also the middle of the
        // button.
        UiButton* b = s.Button(s.root(), "Buy", {400, 1540}, {200, 200});
        Count(b, counts);
        b->interactable = c.interactable;
        b->gameObject().GetComponent<UiImage>()->raycastTarget = c.raycastTarget;
        b->gameObject().SetActive(c.buttonActive);
        s.Pointer(7, {500, 1640}, PointerAction::Down);
        // Moves 180 px to the right, half the touch radius, which is already expected to give the
        // full value of 1. If the button took the press, the value stays 0 even while the pointer
        // moves.
        s.Pointer(7, {500 + 180, 1640}, PointerAction::Move);
        EXPECT_EQ(s.input.joystickView().active, c.joystickTakes) << c.name;
        EXPECT_NEAR(s.input.joystickValue().x, c.joystickTakes ? 1.0f : 0.0f, 1e-5f) << c.name;
        EXPECT_EQ(counts.down, c.downs) << c.name;
        s.Pointer(7, {500, 1640}, PointerAction::Up);
    }
}

// --- images, texts, draw list ------------------------------------------------------------------------

TEST(UiImageFill, AmountIsClampedToZeroOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set, shown;
    };
    // NaN needs a row of its own because comparisons with it are false, so a plain clamp could let
    // it through; it has to become 0.
    const Case cases[] = {{0.25f, 0.25f}, {0, 0}, {1, 1}, {1.7f, 1}, {-0.2f, 0}, {nan, 0}};
    for (const Case& c : cases) {
        UiImage direct;
        // Writing the field directly goes past the setter, so the raw value stays stored and
        // fill() has to do the clamping when it is read.
        direct.fillAmount = c.set;  // a scene value or an overshooting tween
        EXPECT_EQ(direct.fill(), c.shown) << c.set;
        UiImage viaSetter;
        viaSetter.SetFillAmount(c.set);
        // The setter clamps before it stores, so here the field itself is checked.
        EXPECT_EQ(viaSetter.fillAmount, c.shown) << c.set;
    }
    UiScene s;
    UiImage* ring = s.Box(s.root(), "Ring", {0, 0}, {10, 10})->GetComponent<UiImage>();
    ring->fillMethod = FillMethod::Radial360;
    ring->fillAmount = 1.3f;
    s.ui.Refresh();
    // The draw item carries the clamped amount, although the field still holds 1.3, so a renderer
    // reading the item needs no clamp.
    EXPECT_EQ(s.ui.drawList().at(0).fill, 1.0f);
}

TEST(UiDrawList, BackToFrontWithTextsOverTheirImages) {
    UiScene s;
    // The higher canvas gets its content first, so the expected list shows sorting by canvas order
    // and not by creation.
    Canvas* top = s.AddCanvas("Top", 5);
    s.Box(&top->gameObject(), "Toast", {0, 0}, {10, 10});
    GameObject* card = s.Box(s.root(), "Card", {0, 0}, {100, 100});
    UiText* title = card->AddComponent<UiText>();
    title->text = "Library";
    title->color = {0, 0, 0, 1};
    // An object draws its first text only. The check of the text pointer further down makes sure
    // it is the title that was kept.
    card->AddComponent<UiText>()->text = "second text is not drawn";
    s.Box(card, "Price", {0, 50}, {100, 50})->AddComponent<UiText>()->text = "";  // empty: image only
    s.Box(s.root(), "Off", {0, 0}, {10, 10})->SetActive(false);
    s.ui.Refresh();
    struct Want {
        UiDrawKind kind;
        const char* owner;
        int order;
    };
    // Within a canvas, parents come before children, and an object's image before its text. Toast
    // comes last because of its order 5; the inactive Off and the empty text of Price leave no
    // item.
    const Want want[] = {{UiDrawKind::Image, "Card", 0},
                         {UiDrawKind::Text, "Card", 0},
                         {UiDrawKind::Image, "Price", 0},
                         {UiDrawKind::Image, "Toast", 5}};
    const auto& list = s.ui.drawList();
    // The sizes must match before the loop, which indexes want by the position in the list.
    ASSERT_EQ(list.size(), std::size(want));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].kind, want[i].kind) << i;
        // The cast is needed because pointers to UiImage and UiText have no common type of their
        // own; with one side turned into a Component pointer the other follows.
        const Component* owner =
            list[i].kind == UiDrawKind::Image ? static_cast<const Component*>(list[i].image) : list[i].text;
        EXPECT_STREQ(NameOf(owner), want[i].owner) << i;
        EXPECT_EQ(list[i].canvasSortOrder, want[i].order) << i;
    }
    EXPECT_EQ(list[1].text, title);
    EXPECT_EQ(list[1].color, title->color);
}

TEST(UiDrawList, ACanvasInsideAnotherIsATreeOfItsOwn) {
    UiScene s;
    GameObject* panel = s.Box(s.root(), "Panel", {100, 100}, {200, 200});
    GameObject* inner = s.world.CreateObject("Inner", &panel->transform());
    Canvas* c = inner->AddComponent<Canvas>();
    c->referenceResolution = {1000, 2000};
    // Being nested does not place a canvas above its surroundings: with −1 the badge has to come
    // first in the list, before the panel that contains it.
    c->sortOrder = -1;  // below the outer canvas
    UiRect* badge = s.Box(inner, "Badge", {10, 10}, {50, 50})->GetComponent<UiRect>();
    s.ui.Refresh();
    ASSERT_EQ(s.ui.drawList().size(), 2u);  // each image once
    EXPECT_STREQ(NameOf(s.ui.drawList()[0].image), "Badge");
    EXPECT_EQ(s.ui.drawList()[0].canvasSortOrder, -1);
    // Laid out from the panel, the badge would land at (110, 110).
    ExpectRect(badge->screenRect(), {10, 10}, {50, 50}, "from the screen's corner, not the panel's");
}

// --- world panels ----------------------------------------------------------------------------------------

TEST(UiWorldPanel, FollowsTheProjectedPointAndHidesBehindTheCamera) {
    // Camera at the origin looking along +z, 60° vertical, on 1000 × 2000: tan 30° = 0.57735, aspect 0.5.
    // A point (x, y, 10) lands at (500 + x / (10 · 0.57735 · 0.5) · 500, 1000 − y / (10 · 0.57735) · 1000).
    struct Case {
        const char* name;
        Vec3 target;
        Vec3 offset;
        bool shown;
        Vec2 pixel;  // where the panel's pivot (bottom centre) sits, before its anchored position
    };
    // Target and offset are added before projecting. In the third row (2, 0, 8) + (0, 0, 2) has
    // depth 10, so x = 500 + 2 / 2.88675 · 500 = 846.41. In the last row the target is in front at
    // depth 1, but the offset takes it to −1, behind the camera.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {0, 0, 0}, true, {500, 1000}},
        {"offset up", {0, 0, 10}, {0, 1, 0}, true, {500, 826.795f}},
        {"to the right", {2, 0, 8}, {0, 0, 2}, true, {846.410f, 1000}},
        {"behind", {0, 0, -5}, {0, 0, 0}, false, {}},
        {"offset pushes it behind", {0, 0, 1}, {0, 0, -2}, false, {}},
    };
    for (const Case& c : cases) {
        UiScene s;
        // Nothing is set on the camera, so the expected pixels rely on its default position,
        // direction and field of view.
        s.world.CreateObject("Camera")->AddComponent<Camera>();
        GameObject* site = s.world.CreateObject("Site");
        site->transform().SetPosition(c.target);
        GameObject* label = s.Box(s.root(), "Price", {0, 0}, {100, 50});
        UiRect* r = label->GetComponent<UiRect>();
        // The pivot is the bottom centre, so the label stands on the projected point. Its anchored
        // position still counts on top and lifts it by 10.
        r->pivot = {0.5f, 1};
        r->anchoredPosition = {0, -10};  // 10 units above the point
        WorldPanel* p = label->AddComponent<WorldPanel>();
        p->target = &site->transform();
        p->worldOffset = c.offset;
        // A child of the label, to show that children move and hide together with the panel they
        // belong to.
        UiRect* ring = s.Box(label, "Ring", {0, 0}, {20, 20})->GetComponent<UiRect>();
        s.Frame();
        s.ui.Refresh();
        EXPECT_EQ(r->shown(), c.shown) << c.name;
        EXPECT_EQ(ring->shown(), c.shown) << c.name;
        EXPECT_EQ(s.ui.drawList().size(), c.shown ? 2u : 0u) << c.name;
        if (!c.shown) {
            EXPECT_FALSE(s.ui.IsOverUi({500, 1000})) << c.name;
            continue;
        }
        // From the pivot the corner is half the width to the left, and the gap of 10 plus the
        // height of 50 up. Straight ahead that is (450, 940).
        const Vec2 min = c.pixel + Vec2(-50, -10 - 50);
        ExpectRect(r->screenRect(), min, {100, 50}, c.name);
        ExpectRect(ring->screenRect(), min, {20, 20}, c.name);
        // Five pixels in from the corner lies in both the label and the ring; the ring is the
        // child and so on top.
        EXPECT_STREQ(NameOf(s.ui.RaycastAt(min + Vec2(5))), "Ring") << c.name;
        // A label over the world is no UI to a press: the joystick under it still takes the thumb.
        EXPECT_FALSE(s.ui.IsOverUi(min + Vec2(5))) << c.name;
        // The button is added to the label while the topmost image at that point is the ring, so
        // it is the button above the hit image that makes the point count as UI.
        label->AddComponent<UiButton>();
        EXPECT_TRUE(s.ui.IsOverUi(min + Vec2(5))) << c.name << ", a button in the label takes presses";
    }
}

TEST(UiWorldPanel, HiddenWithoutCameraOrTarget) {
    UiScene s;
    GameObject* site = s.world.CreateObject("Site");
    site->transform().SetPosition({0, 0, 10});
    GameObject* label = s.Box(s.root(), "Price", {0, 0}, {100, 50});
    WorldPanel* p = label->AddComponent<WorldPanel>();
    UiRect* r = label->GetComponent<UiRect>();
    p->target = &site->transform();
    // The target is already set here, so the missing camera is the only reason left for hiding the
    // panel.
    s.ui.Refresh();
    EXPECT_FALSE(r->shown()) << "no camera";
    s.world.CreateObject("Camera")->AddComponent<Camera>();
    s.ui.Refresh();
    EXPECT_TRUE(r->shown());
    site->SetActive(false);
    s.ui.Refresh();
    EXPECT_FALSE(r->shown()) << "target inactive";
    // The panel still refers to the destroyed object. Refresh must notice that it is gone and hide
    // the label, just as for an inactive target.
    s.world.DestroyImmediate(site);
    s.ui.Refresh();
    EXPECT_FALSE(r->shown()) << "target destroyed";
    EXPECT_TRUE(s.ui.drawList().empty());
}

// --- scene data -------------------------------------------------------------------------------------------

TEST(UiSceneData, LoadsFromSceneDataAndClickRunsTheBoundActions) {
    RegisterUiTypes();
    RegisterUiTypes();  // twice is harmless
    UiScene s;          // the fixture's own canvas is empty and harmless
    std::string error;
    // Loading has to succeed before anything else is tried, since the lookups below use the found
    // objects without a null check; the loader's message is printed on failure.
    ASSERT_TRUE(LoadSceneText(s.world, R"({"objects": [
      {"name": "Menu", "components": [{"type": "Canvas", "referenceResolution": [500, 1000], "match": 1,
                                       "sortOrder": 2}],
       "children": [
        {"name": "Panel", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-100, -100]},
          {"type": "UiImage", "color": [0, 0, 0, 0.5], "sprite": "rounded"}],
         "children": [
          {"name": "Ok", "components": [
            {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -20], "size": [200, 80]},
            {"type": "UiImage", "fillMethod": "Radial360", "fillOrigin": "Top", "fillAmount": 0.5},
            {"type": "UiText", "text": "OK", "fontSize": 30, "alignment": "Right", "bold": true},
            {"type": "UiButton", "onClick": [{"target": "Menu/Panel", "method": "SetActive", "arg": false}]}]}]}]}
    ]})",
                              "menu.json", error))
        << error;
    // Scale 2 (height 2000 / 1000). Panel: 50 units in = 100 px. Ok: bottom centre 20 units (40 px) up.
    UiRect* ok = s.world.Find("Menu/Panel/Ok")->GetComponent<UiRect>();
    s.ui.Refresh();
    // From the bottom up: 2000 less the panel's margin of 100, less the gap of 40, less the height
    // of 160 gives 1700. The width of 400 around the middle at 500 starts at 300.
    ExpectRect(ok->screenRect(), {300, 2000 - 100 - 40 - 160}, {400, 160}, "ok");
    // The items are the panel's image, then Ok's image, then Ok's text. The reference points into
    // the list, so it is used only before the next Refresh.
    const UiDrawItem& text = s.ui.drawList().at(2);
    EXPECT_EQ(text.text->alignment, TextAlign::Right);
    EXPECT_TRUE(text.text->bold);
    // The font size of 30 canvas units times the canvas scale of 2.
    EXPECT_NEAR(text.fontPixels, 60, 1e-4f);
    EXPECT_EQ(s.ui.drawList().at(1).image->fillOrigin, FillOrigin::Top);
    EXPECT_EQ(s.ui.drawList().at(1).fill, 0.5f);

    // Copied out before the press, so both events go to the same pixel whatever the click does to
    // the layout.
    const Vec2 at = ok->screenRect().center();
    s.Pointer(1, at, PointerAction::Down);
    EXPECT_TRUE(s.world.Find("Menu/Panel")->activeSelf());  // not on down
    s.Pointer(1, at, PointerAction::Up);
    // The action bound in the scene data runs on the release and switches off Panel, which is the
    // parent of the clicked button itself.
    EXPECT_FALSE(s.world.Find("Menu/Panel")->activeSelf());
    s.ui.Refresh();
    EXPECT_TRUE(s.ui.drawList().empty());
}

TEST(UiSceneData, ACopiedButtonStartsWithoutListeners) {
    RegisterUiTypes();
    UiScene s;
    UiButton* original = s.Button(s.root(), "Original", {0, 0}, {100, 100});
    int calls = 0;
    original->clickListeners.Add([&calls] { ++calls; });
    GameObject* copy = s.world.Instantiate(original->gameObject(), &s.root()->transform());
    // Moves the copy to x from 200 to 300, clear of the original, so each press below can reach
    // only one of the two.
    copy->GetComponent<UiRect>()->anchoredPosition = {200, 0};
    EXPECT_TRUE(copy->GetComponent<UiButton>()->clickListeners.empty());
    s.Pointer(1, {250, 50}, PointerAction::Down);
    s.Pointer(1, {250, 50}, PointerAction::Up);
    // The copy is pressed first, while the count is still 0: a listener carried over from the
    // original would show up here.
    EXPECT_EQ(calls, 0);
    s.Pointer(1, {50, 50}, PointerAction::Down);
    s.Pointer(1, {50, 50}, PointerAction::Up);
    EXPECT_EQ(calls, 1);
}

// --- listeners --------------------------------------------------------------------------------------------

TEST(UiListenersTest, RemovingInsideInvokeAndRunningOutOfSlots) {
    UiListeners l;
    std::vector<int> order;
    int selfId = 0;
    l.Add([&order] { order.push_back(1); });
    // The id is known only once Add has returned, so the listener captures selfId by reference and
    // reads it when it runs.
    selfId = l.Add([&order, &l, &selfId] {
        order.push_back(2);
        l.Remove(selfId);  // a one-shot listener
    });
    const int third = l.Add([&order] { order.push_back(3); });
    l.Invoke();
    l.Invoke();
    // The second listener removes itself in the middle of the first round. The third must still be
    // called in that round, neither skipped nor called twice, and the second round leaves out the
    // removed one.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
    // Only the first listener is left now, so the next three additions fill the four slots
    // exactly. They also show that slots of removed listeners can be used again.
    l.Remove(third);
    EXPECT_GT(l.Add([] {}), 0);
    EXPECT_GT(l.Add([] {}), 0);
    EXPECT_GT(l.Add([] {}), 0);
    {
        LogCapture log;
        // A full list refuses the listener, returns 0 and logs a single line. Real ids are above
        // 0, so a caller can tell the two apart.
        EXPECT_EQ(l.Add([] {}), 0);  // all four slots taken
        EXPECT_EQ(log.lines.size(), 1u);
    }
    l.Clear();
    EXPECT_TRUE(l.empty());
}

}  // namespace
