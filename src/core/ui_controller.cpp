/*
 * Writes new money and resource amounts into the HUD counters and gives a changed text a short
 * scale punch. Both updates resolve the counter and its text through Refs and return quietly when
 * either is gone. UIController publishes itself through a static pointer from OnCreate until
 * OnDestroy.
 */
#include "core/ui_controller.h"

#include <string>

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween_manager.h"

namespace {
// A punch already running is left alone, so a burst of changes gives one punch.
void Punch(UiText& text) {
    TweenManager& tweens = Tweens(text.world());
    if (tweens.IsTweening(&text.transform())) return;
    tweens.PunchScale(text.transform(), Vec3(0.2f), InGamePanel::kPunchSeconds, 10, 1);
}
}  // namespace

void UIController::OnCreate() { instance = this; }

void UIController::OnDestroy() {
    // A newer controller may have registered itself by now; destroying the older one must leave
    // that pointer alone.
    if (instance == this) instance = nullptr;
}

void InGamePanel::UpdateMoneyCountTxt(int value) {
    MaterialHudBox* box = money_MaterialHudBox.Get();
    UiText* text = box ? box->countTxt.Get() : nullptr;
    if (!text) return;
    text->SetText(GameManager::PriceShow(value));
    Punch(*text);
}

void InGamePanel::UpdateResourceCountTxt(int value, int resourceIndex) {
    if (resourceIndex < 0 || static_cast<size_t>(resourceIndex) >= resource_MaterialHudBoxList.size()) {
        Log::Warning(Format("No HUD counter for resource index %d (%zu counters)", resourceIndex,
                            resource_MaterialHudBoxList.size()));
        return;
    }
    MaterialHudBox* box = resource_MaterialHudBoxList[static_cast<size_t>(resourceIndex)].Get();
    if (!box) return;
    if (value <= 0) {
        box->gameObject().SetActive(false);
        return;
    }
    // An earlier update may have hidden the counter: the values 3, 0, 2 show it, hide it and show
    // it again.
    box->gameObject().SetActive(true);
    UiText* text = box->countTxt.Get();
    if (!text) return;
    text->SetText(std::to_string(value));
    Punch(*text);
}
