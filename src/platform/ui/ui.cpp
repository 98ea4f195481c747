/*
 * Lays registered canvas trees out into one flat array of nodes, parents before children, and
 * fills the draw list during the same walk. Hit tests scan that array backwards and then climb
 * parent indices, so drawing and picking share one order. Pointer events become presses that tie a
 * pointer id to the button it went down on. Layouts are made on demand: a set change flag or a new
 * frame number makes the next hit test run one. That can rebuild the array, so node indices must
 * not be kept across button callbacks.
 */
#include "platform/ui/ui.h"

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/world_panel.h"

namespace {

RgbaF Multiply(RgbaF a, RgbaF b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

Ui::Ui(World& world) : world_(world), input_(&world.GetOrCreate<Input>()) {
    canvases_.reserve(8);
    nodes_.reserve(256);
    drawList_.reserve(256);
    input_->SetUiHitTest([this](Vec2 p) { return IsOverUi(p); });
    world.AddPhaseHook(FramePhase::Input, this);
}

// --- canvases ------------------------------------------------------------------------------------------

void Ui::AddCanvas(Canvas& c) {
    for (const CanvasEntry& e : canvases_)
        if (e.canvas == &c) return;
    // Serials only grow, so a canvas removed and added again gets a new one and draws after the
    // others with its sortOrder.
    canvases_.push_back({&c, ++canvasSerial_});
    changed_ = true;
}

void Ui::RemoveCanvas(Canvas& c) {
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i].canvas == &c) {
            canvases_.erase(canvases_.begin() + static_cast<long>(i));
            changed_ = true;
            return;
        }
}

void Ui::SortCanvases() {
    // Insertion sort: a handful of canvases, nearly always already in order, and no allocation.
    auto before = [](const CanvasEntry& a, const CanvasEntry& b) {
        return a.canvas->sortOrder != b.canvas->sortOrder ? a.canvas->sortOrder < b.canvas->sortOrder
                                                          : a.serial < b.serial;
    };
    for (size_t i = 1; i < canvases_.size(); ++i) {
        // Copied because the shifting overwrites its place: with orders 0, 5, 2 the 5 moves to
        // index 2 and the 2 lands at index 1.
        const CanvasEntry e = canvases_[i];
        size_t j = i;
        for (; j > 0 && before(e, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = e;
    }
}

// --- layout --------------------------------------------------------------------------------------------

void Ui::EnsureLayout() {
    if (changed_ || layoutSerial_ == 0 || layoutFrame_ != world_.clock().frameCount) Refresh();
}

void Ui::Refresh() {
    ++layoutSerial_;
    layoutFrame_ = world_.clock().frameCount;
    // Read and cleared before the walk, so a change reported during it stays set for the next
    // layout.
    const bool relook = changed_;
    changed_ = false;
    screen_ = input_->screenSize();
    // Forgotten at each layout and looked up by Project when the first world panel needs it, so a
    // layout without panels never searches for a camera.
    camera_ = nullptr;
    cameraLooked_ = false;
    nodeCount_ = 0;
    drawList_.clear();
    SortCanvases();
    for (const CanvasEntry& e : canvases_) {
        const float f = e.canvas->ScaleFactor(screen_);
        const UiFrame screen{{Vec2(0), screen_}, Vec2(f)};
        Visit(e.canvas->gameObject(), -1, screen, e.canvas->sortOrder, true, relook);
    }
}

// Clears all six pointers first, since the reused node may still hold another object's parts.
// Disabled components are passed over, so an enabled one further down the list can take their
// place.
void Ui::FindParts(const GameObject& go, Node& n) {
    n.rect = nullptr;
    n.image = nullptr;
    n.text = nullptr;
    n.button = nullptr;
    n.panel = nullptr;
    n.canvas = nullptr;
    for (const auto& c : go.components()) {
        if (!c->alive() || !c->enabled()) continue;
        auto* e = dynamic_cast<UiElement*>(c.get());
        if (!e) continue;
        // The first enabled component of each kind counts.
        if (auto* r = dynamic_cast<UiRect*>(e))
            n.rect = n.rect ? n.rect : r;
        else if (auto* i = dynamic_cast<UiImage*>(e))
            n.image = n.image ? n.image : i;
        else if (auto* t = dynamic_cast<UiText*>(e))
            n.text = n.text ? n.text : t;
        else if (auto* b = dynamic_cast<UiButton*>(e))
            n.button = n.button ? n.button : b;
        else if (auto* p = dynamic_cast<WorldPanel*>(e))
            n.panel = n.panel ? n.panel : p;
        else if (auto* k = dynamic_cast<Canvas*>(e))
            n.canvas = n.canvas ? n.canvas : k;
    }
}

void Ui::Visit(GameObject& go, int parent, const UiFrame& parentFrame, int sortOrder, bool isRoot,
               bool relook) {
    // An inactive object takes no node, so later ones move up: if B in A, B, C goes inactive, C
    // lands on B's old node, its handle differs and its parts are looked up again.
    if (!go.activeInHierarchy()) return;
    const size_t index = nodeCount_++;
    if (index == nodes_.size()) nodes_.emplace_back();
    {
        // `n` is not used once the children are visited: they may grow nodes_.
        Node& n = nodes_[index];
        // The same object at the same place in the walk as last time keeps its parts, unless a UI
        // component changed since; anything else (new objects, reordering) is looked up.
        if (relook || !(n.object == go.handle())) {
            n.object = go.handle();
            FindParts(go, n);
        }
        n.parent = parent;
        n.skip = false;
        if (isRoot) {
            n.frame = parentFrame;  // a canvas is the whole screen
        } else {
            if (n.canvas) {
                n.skip = true;  // drawn as a tree of its own
                return;
            }
            UiFrame base = parentFrame;
            if (n.panel) {
                Vec2 pixel;
                if (!Project(*n.panel, pixel)) {
                    // The node keeps its place in the array but its frame is not updated, so
                    // HitNode must test skip before the rect. Returning here also leaves out the
                    // children.
                    n.skip = true;
                    return;
                }
                // The panel's content is laid out around a zero-sized rect at the projected pixel,
                // while the scale stays that of the parent frame.
                base.rect = {pixel, Vec2(0)};
            }
            if (n.rect) {
                const Transform& t = go.transform();
                const Vec3 p = t.localPosition();
                const Vec3 s = t.localScale();
                n.frame = LayOutRect(*n.rect, {p.x, p.y}, {s.x, s.y}, base);
            } else {
                // Without a UiRect the object's own position and scale have no effect; its
                // children are laid out as if directly in the base frame.
                n.frame = base;
            }
        }
        if (n.rect) {
            n.rect->screenRect_ = n.frame.rect;
            // A rect under an inactive or skipped object is not reached, so its serial falls
            // behind layoutSerial_ and shows that its screenRect_ is from an earlier layout.
            n.rect->layoutSerial_ = layoutSerial_;
        }
        Emit(n, sortOrder);
    }
    const UiFrame frame = nodes_[index].frame;  // a copy: the children may grow nodes_
    const Transform& t = go.transform();
    const int count = t.childCount();
    for (int i = 0; i < count; ++i)
        Visit(t.GetChild(i)->gameObject(), static_cast<int>(index), frame, sortOrder, false, relook);
}

// Fails when the panel has no world point, there is no main camera or the point is behind it;
// Visit then hides the panel with its subtree.
bool Ui::Project(const WorldPanel& panel, Vec2& pixel) {
    Vec3 point;
    if (!panel.WorldPoint(point)) return false;
    if (!cameraLooked_) {
        camera_ = Camera::Main(world_);
        cameraLooked_ = true;
    }
    if (!camera_) return false;
    const ScreenPoint sp = camera_->WorldToScreen(point, screen_);
    if (!sp.inFront) return false;
    pixel = sp.position;
    return true;
}

void Ui::Emit(const Node& n, int sortOrder) {
    if (n.image) {
        UiDrawItem d;
        d.kind = UiDrawKind::Image;
        d.rect = n.frame.rect;
        // The tint reaches only the image on the button's own object, channel by channel: 0.8 with
        // tint 0.5 gives 0.4. Text and child images keep their colours.
        d.color = n.button ? Multiply(n.image->color, n.button->tint()) : n.image->color;
        d.scale = n.frame.scale.y;
        d.fill = n.image->fill();
        d.image = n.image;
        d.canvasSortOrder = sortOrder;
        drawList_.push_back(d);
    }
    if (n.text && !n.text->text.empty()) {
        UiDrawItem d;
        d.kind = UiDrawKind::Text;
        d.rect = n.frame.rect;
        d.color = n.text->color;
        d.scale = n.frame.scale.y;
        // The font size is in canvas units: 40 at a vertical scale of 1.5 is drawn at 60 pixels.
        d.fontPixels = n.text->fontSize * n.frame.scale.y;
        d.text = n.text;
        d.canvasSortOrder = sortOrder;
        drawList_.push_back(d);
    }
}

// --- hit testing ---------------------------------------------------------------------------------------

int Ui::HitNode(Vec2 pixel) {
    EnsureLayout();
    // The test comes before the decrement, so the unsigned index is safe to use at 0 and an empty
    // layout falls through to -1.
    for (size_t i = nodeCount_; i-- > 0;) {
        const Node& n = nodes_[i];
        if (n.skip || !n.image || !n.image->raycastTarget) continue;
        if (n.frame.rect.Contains(pixel)) return static_cast<int>(i);
    }
    return -1;
}

// The nearest button or panel on the way up decides, and an object with both counts as a button.
// An image with neither above it returns false, so it blocks the press.
bool Ui::LabelOverWorld(size_t node) const {
    // A ring or price box drawn over the world lets a press through to the joystick and the world under
    // it (on a phone the thumb lands on whatever label the camera puts there); a button in it still takes it.
    for (int i = static_cast<int>(node); i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (n.button) return false;
        if (n.panel) return true;
    }
    return false;
}

bool Ui::IsOverUi(Vec2 pixel) {
    const int i = HitNode(pixel);
    return i >= 0 && !LabelOverWorld(static_cast<size_t>(i));
}

UiImage* Ui::RaycastAt(Vec2 pixel) {
    const int i = HitNode(pixel);
    return i < 0 ? nullptr : nodes_[static_cast<size_t>(i)].image;
}

UiButton* Ui::ButtonAt(Vec2 pixel) {
    // Climbing from the hit image lets a press on an icon inside a button reach that button.
    for (int i = HitNode(pixel); i >= 0; i = nodes_[static_cast<size_t>(i)].parent)
        if (UiButton* b = nodes_[static_cast<size_t>(i)].button) return b;
    return nullptr;
}

// --- pointer events ------------------------------------------------------------------------------------

void Ui::RunPhase(FramePhase) {
    for (const PointerEvent& e : input_->pointerEvents()) {
        switch (e.action) {
            case PointerAction::Down:
                PointerDown(e);
                break;
            case PointerAction::Move:
                PointerMove(e);
                break;
            case PointerAction::Up:
                PointerUp(e);
                break;
        }
    }
}

// Null for a pointer that went down outside an interactable button or whose press was cancelled;
// its moves and release are then ignored.
Ui::Press* Ui::FindPress(int64_t pointer) {
    for (Press& p : presses_)
        if (p.used && p.pointer == pointer) return &p;
    return nullptr;
}

// Several pointers can hold one button: if two fingers are on it and one slides off, it stays
// pressed through the other.
void Ui::UpdatePressed(UiButton& b) const {
    bool pressed = false;
    for (const Press& p : presses_)
        if (p.used && p.over && p.button == &b) pressed = true;
    b.pressed_ = pressed;
}

void Ui::PointerDown(const PointerEvent& e) {
    // With mayClick false the earlier button can still get its pointer-up, but no click.
    if (Press* old = FindPress(e.id)) EndPress(*old, e.position, false);  // its release got lost
    UiButton* b = ButtonAt(e.position);
    if (!b || !b->interactable) return;
    for (Press& p : presses_) {
        if (p.used) continue;
        // The press is recorded before the callback runs, so a CancelPresses made from inside it
        // finds the press. If all ten slots are in use, the loop ends and the button is not told
        // of the press.
        p = {e.id, Ref<UiButton>(b), true, true};
        b->pressed_ = true;
        b->FirePointerDown();
        return;
    }
}

void Ui::PointerMove(const PointerEvent& e) {
    Press* p = FindPress(e.id);
    if (!p) return;
    UiButton* b = p->button.Get();
    if (!b) {
        p->used = false;
        return;
    }
    // The press stays with its first button: sliding off releases the look, sliding back restores
    // it, and other buttons passed on the way are not affected.
    p->over = ButtonAt(e.position) == b;
    UpdatePressed(*b);
}

void Ui::PointerUp(const PointerEvent& e) {
    if (Press* p = FindPress(e.id)) EndPress(*p, e.position, true);
}

void Ui::EndPress(Press& p, Vec2 pixel, bool mayClick) {
    // Freed first, so that UpdatePressed no longer counts this press and the callbacks below see
    // it as over.
    p.used = false;
    UiButton* b = p.button.Get();
    if (!b || !b->isActiveAndEnabled()) return;
    UpdatePressed(*b);
    const bool over = mayClick && ButtonAt(pixel) == b;  // before the up runs: it may change the UI
    b->FirePointerUp();
    // Checked again because the pointer-up action may have disabled the button or made it
    // non-interactable.
    if (over && b->interactable && b->isActiveAndEnabled()) b->FireClick();
}

// Neither pointer-up nor click is fired, and the later release finds no press to end.
void Ui::CancelPresses(UiButton& b) {
    for (Press& p : presses_)
        if (p.used && p.button == &b) p.used = false;
    b.pressed_ = false;
}

void Ui::OnComponentDestroyed(Component& c) {
    // Nodes hold raw component pointers, and an object whose handle and place are unchanged would
    // keep them; the flag forces a fresh lookup before the next hit test reads them.
    if (dynamic_cast<UiElement*>(&c)) changed_ = true;
}
