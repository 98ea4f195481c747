#include "students/cash_place.h"

#include <algorithm>

#include "platform/tween/tween_manager.h"

namespace {
constexpr float kMoveSeconds = 0.2f;
constexpr float kSamePlace = 1e-10f;  // squared distance under which an item sits in its place
const Vec3 kItemScale{0.8f};
}  // namespace

Vec3 CashPlace::PlaceOf(int index) const {
    const int perRow = std::max(1, maxCountOfMat_z);
    const int rows = std::max(1, maxCountOfMat_x);
    // The row counts whole rows of `perRow` items, so counts unlike each other never share a place.
    const int z = index % perRow;
    const int x = (index / perRow) % rows;
    const int y = index / (perRow * rows);
    return {-static_cast<float>(x) * distanceEachMaterialX, static_cast<float>(y) * distance_Y,
            -static_cast<float>(z) * distanceEachMaterialZ};
}

void CashPlace::Tick() {
    Transform* holder = moneyCollector.Get();
    if (!holder) return;
    TweenManager& tweens = Tweens(world());
    const int count = holder->childCount();
    for (int i = 0; i < count; ++i) {
        Transform* item = holder->GetChild(i);
        if (tweens.IsTweening(item)) continue;  // a move runs to its end before the next check
        const Vec3 place = PlaceOf(i);
        const Vec3 d = item->localPosition() - place;
        if (glm::dot(d, d) >= kSamePlace) tweens.LocalMove(*item, place, kMoveSeconds);
        item->SetLocalScale(kItemScale);
        item->SetLocalEulerAngles(Vec3(0));
    }
}
