// The UI service: lays out every active canvas, keeps the renderer's draw list, answers hit tests for the
// input service and routes pointer events to buttons.
// Cost: a layout is O(objects under active canvases) with no allocation once its lists have grown (the
// scene's UI parts are looked up again only after a UI component is enabled, disabled or destroyed, or
// the hierarchy under a canvas changed); a hit test is O(laid-out objects). Per frame: at most one layout
// in the Input phase, and only when there are pointer events, plus the renderer's Refresh.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/input/input_events.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_rect.h"

class Camera;
class Canvas;
class Input;
class UiButton;
class UiImage;
class UiText;
class WorldPanel;

class Ui : public Service {
public:
    /// Creates the input service if needed (so the Ui runs after it in the Input phase) and gives it the
    /// hit test.
    explicit Ui(World& world);

    // --- layout and drawing ---------------------------------------------------------------------------
    /// Lays out every active canvas as the scene stands now and rebuilds the draw list. The renderer
    /// calls it once before drawing; pointer handling does it by itself.
    void Refresh();
    /// Images and texts from the latest Refresh, back to front. Element pointers stay valid until the
    /// end-of-frame destroys.
    const std::vector<UiDrawItem>& drawList() const { return drawList_; }
    /// Counts layouts; 0 before the first.
    uint64_t layoutSerial() const { return layoutSerial_; }

    // --- hit testing: this frame's layout (call Refresh first after moving UI within a frame) ----------
    /// The topmost raycast-target image under `pixel` [px], or null.
    UiImage* RaycastAt(Vec2 pixel);
    /// The button a press at `pixel` goes to: the nearest UiButton on the topmost raycast target's
    /// object or its parents (interactable or not), or null.
    UiButton* ButtonAt(Vec2 pixel);
    /// A press here lands on UI and never reaches the joystick. Labels over the world (a world panel with
    /// no button in it: rings, price boxes) let presses through: the thumb meant the joystick under them.
    bool IsOverUi(Vec2 pixel);

    // --- for the UI components ---------------------------------------------------------------------------
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    /// A UI component appeared or went away: look the scene's UI parts up again at the next layout.
    void MarkChanged() { changed_ = true; }
    /// Forgets every press held on `b` (it was disabled or deactivated).
    void CancelPresses(UiButton& b);

    void RunPhase(FramePhase phase) override;
    void OnComponentDestroyed(Component& c) override;

private:
    /// One laid-out object, in drawing order, with the UI components found on it.
    struct Node {
        Object::Handle object;
        UiRect* rect = nullptr;
        UiImage* image = nullptr;
        UiText* text = nullptr;
        UiButton* button = nullptr;
        WorldPanel* panel = nullptr;
        Canvas* canvas = nullptr;
        UiFrame frame;
        int parent = -1;    // node index; -1 for a canvas root
        bool skip = false;  // a nested canvas or a hidden world panel: neither it nor its subtree is shown
    };
    struct CanvasEntry {
        Canvas* canvas;
        uint64_t serial;  // enable order, for ties in sortOrder
    };
    struct Press {
        int64_t pointer = 0;
        Ref<UiButton> button;
        bool used = false;
        bool over = false;  // the pointer is over its button now
    };
    static constexpr int kMaxPresses = 10;

    void EnsureLayout();
    void SortCanvases();
    void Visit(GameObject& go, int parent, const UiFrame& parentFrame, int sortOrder, bool isRoot,
               bool relook);
    static void FindParts(const GameObject& go, Node& n);
    bool Project(const WorldPanel& panel, Vec2& pixel);
    void Emit(const Node& n, int sortOrder);
    int HitNode(Vec2 pixel);
    /// Inside a world panel with no button on the way up: not hit by presses.
    bool LabelOverWorld(size_t node) const;

    void PointerDown(const PointerEvent& e);
    void PointerMove(const PointerEvent& e);
    void PointerUp(const PointerEvent& e);
    void EndPress(Press& p, Vec2 pixel, bool mayClick);
    Press* FindPress(int64_t pointer);
    void UpdatePressed(UiButton& b) const;

    World& world_;
    Input* input_;
    std::vector<CanvasEntry> canvases_;
    uint64_t canvasSerial_ = 0;
    std::vector<Node> nodes_;  // entries past nodeCount_ are kept as a cache for the next layout
    size_t nodeCount_ = 0;
    std::vector<UiDrawItem> drawList_;
    std::array<Press, kMaxPresses> presses_{};
    Vec2 screen_{0};
    Camera* camera_ = nullptr;  // during a layout
    bool cameraLooked_ = false;
    bool changed_ = true;
    uint64_t layoutSerial_ = 0;
    int64_t layoutFrame_ = -1;
};

// Order: canvases by sortOrder (ties: enable order), each drawn parent first, children in sibling order,
// and on one object the image before the text. Later is on top, so the hit test takes the last
// raycast-target image that contains the point; a non-button image on top blocks what lies below it.
//
// Phase: the Ui hooks the Input phase after the input service (its constructor makes sure Input exists
// first). The input service asks the hit test once per press while applying the frame's events, so a
// press that lands on UI never reaches the joystick; then the Ui walks the same events in order and
// routes them to buttons. Both use one layout made at that moment, so what was hit is what gets the
// event; a callback that shows or hides UI makes the next event of the frame lay out again.
