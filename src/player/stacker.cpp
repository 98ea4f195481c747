/*
 * Places the children of a holder into a grid of slots, with the child order as the only record of
 * which item lies where. Receiving an item appends it as the last child and runs the layout again,
 * and the layout derives each slot from the child index alone. Items that are tweening or swaying
 * are passed over, so a layout can run while others are still in flight. Swaying starts from the
 * flight's completion callback.
 */
#include "player/stacker.h"

#include <algorithm>

#include "core/game_controller.h"
#include "platform/log.h"
#include "platform/tween/tween_manager.h"
#include "player/wobblinger.h"

namespace {
constexpr float kSamePlace = 1e-10f;  // squared distance under which an item already sits in its slot
constexpr int kUsualPile = 64;        // items a pile takes before its holder's child list has to grow

// Compares squared lengths to spare the root: 1e-10 means 0.00001 units. Used for scales as well
// as positions.
bool Differs(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) >= kSamePlace;
}
}  // namespace

void Stacker::FirstTick() {
    // Reserves at least 64 places, or the present count if the pile is already larger.
    if (collector) collector->ReserveChildren(std::max(kUsualPile, collector->childCount()));
    if (haveWobblinger && collector) {
        GameController* gc = GameController::instance;
        if (gc && gc->wobbleStackersCollector)
            collector->SetParent(gc->wobbleStackersCollector.Get(), true);
        else
            Log::Warning(Format("Stacker on \"%s\": no wobbleStackersCollector to hold its items",
                                gameObject().name.c_str()));
    }
    SetUpStacker(true, enableWobblingOnStart);
}

void Stacker::ReceiveItem(bool tweening, Transform* item, bool enableWobbling) {
    if (!item || !collector) {
        Log::Warning(Format("Stacker on \"%s\": ReceiveItem without %s", gameObject().name.c_str(),
                            item ? "a collector" : "an item"));
        return;
    }
    // Keeps the world pose, so a flight starts from where the item was picked up.
    item->SetParent(collector.Get(), true);
    item->SetSiblingIndex(collector->childCount() - 1);
    // Spawned before the layout, because a layout without tweens moves the item away from this
    // spot at once.
    if (GameController* gc = GameController::instance; gc && gc->itemPickupParticle)
        world().Spawn(gc->itemPickupParticle, item->position(), Quat(1, 0, 0, 0));
    SetUpStacker(tweening, enableWobbling);
}

Transform* Stacker::GetLastObjectTrans() {
    if (!collector || collector->childCount() == 0) {
        Log::Warning(Format("Stacker on \"%s\": the pile is empty", gameObject().name.c_str()));
        return nullptr;
    }
    return collector->GetChild(collector->childCount() - 1);
}

int Stacker::Rows() {
    if (maxCountOf_Row >= 1) return maxCountOf_Row;
    // Columns() shares this flag, so a stacker logs one layout warning at most.
    if (!warnedLayout_)
        Log::Warning(Format("Stacker on \"%s\": maxCountOf_Row %d is below 1; using 1",
                            gameObject().name.c_str(), maxCountOf_Row));
    warnedLayout_ = true;
    return 1;
}

int Stacker::Columns() {
    if (maxCountOf_Col >= 1) return maxCountOf_Col;
    if (!warnedLayout_)
        Log::Warning(Format("Stacker on \"%s\": maxCountOf_Col %d is below 1; using 1",
                            gameObject().name.c_str(), maxCountOf_Col));
    warnedLayout_ = true;
    return 1;
}

Vec3 Stacker::SlotPosition(int index) {
    const int rows = Rows();
    const int cols = Columns();
    // With 3 columns and 2 rows, index 7 gives column 1, row (7 / 3) % 2 = 0 and layer 7 / 6 = 1.
    const int c = index % cols;
    const int r = (index / cols) % rows;
    const int l = index / (rows * cols);
    return {static_cast<float>(xDir * c) * distanceEachBox,
            static_cast<float>(yDir * l) * distance_Y + 0.5f * scaleValue.y * static_cast<float>(yDir),
            static_cast<float>(zDir * r) * distanceEachBoxZ};
}

Vec3 Stacker::SlotTurn() {
    if (!randomRotation) return Vec3(0);
    Vec3 axis(0);
    // Clamped because the value serves as an index into the vector, and a cast enum can hold
    // numbers outside 0 to 2.
    axis[std::clamp(static_cast<int>(rotationAxis), 0, 2)] = 1;
    return axis * static_cast<float>(world().random().Range(minRotation, maxRotation));
}

void Stacker::SetUpStacker(bool withTweening, bool enableWobbling) {
    if (!collector) return;
    TweenManager& tweens = Tweens(world());
    const int count = collector->childCount();
    for (int i = 0; i < count; ++i) {
        Transform* child = collector->GetChild(i);
        if (tweens.IsTweening(child)) continue;  // still flying in, or animating from an earlier layout
        Wobblinger* sway = child->gameObject().GetComponent<Wobblinger>();
        if (sway && sway->enabled()) continue;  // swaying: it places itself
        const Vec3 slot = SlotPosition(i);
        // Drawn anew on each layout, so with randomRotation on, a layout without tweens also turns
        // items that were already in place.
        const Vec3 turn = SlotTurn();
        if (!withTweening) {
            child->SetLocalPosition(slot);
            child->SetLocalEulerAngles(turn);
            child->SetLocalScale(scaleValue);
            continue;
        }
        if (Differs(child->localPosition(), slot)) {
            // The flight target is in world space, while the test above compares local positions.
            const Vec3 base = tempCollector ? tempCollector->position() : collector->position();
            Ref<Wobblinger> swayRef(sway);
            Ref<Transform> follow = followStartPoint;
            const float step = distance_Y;
            tweens.Jump(*child, base + slot, 0, 1, receiveTime)
                .OnComplete([enableWobbling, swayRef, follow, step] {
                    // Resolved again on landing, since the flight takes time; an item without a
                    // Wobblinger gives null and just stays in its slot.
                    Wobblinger* w = swayRef.Get();
                    if (!enableWobbling || !w) return;
                    w->SetEnabled(true);
                    w->SetUpWobblinger(follow.Get(), step);
                });
            tweens.LocalRotate(*child, QuatFromEuler(turn), receiveTime);
        }
        // Checked apart from the position, so an item already in its slot still gets its scale
        // corrected.
        if (Differs(child->localScale(), scaleValue)) tweens.Scale(*child, scaleValue, receiveTime);
    }
}

void Stacker::ClearAll() {
    // Runs from the last child down, so that each removal leaves the lower indices valid.
    if (collector)
        for (int i = collector->childCount() - 1; i >= 0; --i)
            world().DestroyImmediate(&collector->GetChild(i)->gameObject());
    testSpawnedObjectsList.clear();
}

void Stacker::ClearAdded() {
    // Touches only what Fill made; received items stay. Empty entries are skipped.
    for (Ref<GameObject>& item : testSpawnedObjectsList)
        if (item) world().DestroyImmediate(item.Get());
    testSpawnedObjectsList.clear();
}

void Stacker::Fill() {
    if (!collector) return;
    // Tops up to the total: with 3 entries and a count of 5, two more are made.
    while (static_cast<int>(testSpawnedObjectsList.size()) < testObjectsCount) {
        GameObject* item = nullptr;
        if (testObjectTemplate) {
            item = world().Spawn(testObjectTemplate);
        } else {
            item = world().CreateObject("TestItem");
            item->AddComponent<Shape>()->kind = testObjectType;
        }
        item->transform().SetParent(collector.Get(), true);
        testSpawnedObjectsList.emplace_back(item);
    }
}

void Stacker::Test() { SetUpStacker(false, false); }
