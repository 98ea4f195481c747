/*
 * Shows one row of the upgrade table as a button and runs its purchase. SetUpBtn copies the row's
 * level, prices and action from GameManager and decides whether a tap may buy; the press, release
 * and click handlers act on that copy. OnClickUpgrade compares the copy with the table before
 * paying, then has the panel's buttons set up again, since money and level may have changed.
 * Between set-ups the tick can only switch a button off; switching it on takes a new SetUpBtn.
 */
#include "building/upgrade_btn.h"

#include <string>

#include "building/upgrade_panel.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "platform/log.h"
#include "platform/tween/tween_manager.h"

namespace {
// Has to match the row that GameManager::Upgrade_1 raises.
constexpr int kCleanerRow = 1;
constexpr Vec3 kAppearPunch{0.2f};
constexpr float kAppearPunchSeconds = 0.3f;
constexpr int kAppearVibrato = 10;
constexpr float kAppearElasticity = 1;
constexpr Vec3 kPressedScale{0.95f};
constexpr float kPressScaleSeconds = 0.15f;
constexpr float kPressColourSeconds = 0.2f;
}  // namespace

void UpgradeBtn::OnEnable() {
    if (Transform* body = upgradeBtnTransform.Get())
        Tweens(world()).PunchScale(*body, kAppearPunch, kAppearPunchSeconds, kAppearVibrato,
                                   kAppearElasticity);
}

void UpgradeBtn::OnDisable() {
    // Tweens run on while the panel is hidden: stop them, or they would undo the reset below.
    TweenManager& tweens = Tweens(world());
    if (UiImage* bg = bgImg.Get()) {
        tweens.Kill(bg);
        // SetUpBtn paints only the disabled colour, so a row that became affordable while hidden
        // gets its normal colour back from here.
        bg->color = ToRgbaF(normalColor);
    }
    if (Transform* body = upgradeBtnTransform.Get()) {
        tweens.Kill(body);
        body->SetLocalScale(Vec3(1));
    }
    transform().SetLocalScale(Vec3(1));
    pressedDown_ = false;
}

void UpgradeBtn::Tick() { ApplyCleanerGate(); }

void UpgradeBtn::SetUpBtn(int _upgradeStatsIndex) {
    const GameManager* gm = GameManager::instance;
    if (!gm || _upgradeStatsIndex < 0 || static_cast<size_t>(_upgradeStatsIndex) >= gm->upgradeStats.size()) {
        Log::Warning(Format("UpgradeBtn: no upgrade row %d", _upgradeStatsIndex));
        return;
    }
    upgradeStatsIndex = _upgradeStatsIndex;
    const UpgradeStats& row = gm->upgradeStats[static_cast<size_t>(upgradeStatsIndex)];
    if (!iconPlaced_) {
        iconPlaced_ = true;
        if (Transform* holder = iconHolder.Get(); holder && row.upgradeIconTemplate)
            world().Instantiate(row.upgradeIconTemplate, holder);
    }
    afterBuyUpgradeEvent = row.afterBuyUpgradeEvent;
    upgradeIndex = row.upgradeIndex;
    pricesArr = row.prices;

    // The size is cast before 1 is taken off, so an empty price list gives -1 and shows MAX. With
    // three prices, level -1 offers pricesArr[0], level 1 offers pricesArr[2], and level 2 shows
    // MAX.
    const bool more = upgradeIndex < static_cast<int>(pricesArr.size()) - 1;
    const int price = more ? pricesArr[static_cast<size_t>(upgradeIndex + 1)] : 0;
    interactable = more && gm->resourcesManager.moneyCount >= price;
    ApplyCleanerGate();  // at once, so that no tap lands between this set-up and the next tick
    if (!interactable) ShowDisabled();

    if (UiText* t = upgradeStatusTxt.Get()) t->SetText(row.name);
    if (UiText* t = lvlTxt.Get())
        t->SetText("   Lv." + std::to_string(upgradeIndex < 0 ? 0 : upgradeIndex + 1));
    if (UiText* t = priceTxt.Get()) t->SetText(more ? std::to_string(price) : std::string("MAX"));
}

void UpgradeBtn::OnClickUpgrade() {
    if (!interactable) return;
    GameManager* gm = GameManager::instance;
    if (!gm || static_cast<size_t>(upgradeStatsIndex) >= gm->upgradeStats.size()) return;
    const int level = gm->upgradeStats[static_cast<size_t>(upgradeStatsIndex)].upgradeIndex;
    const size_t next = static_cast<size_t>(upgradeIndex + 1);
    // The order matters: next is checked against the list before pricesArr[next] is read. A button
    // set up at level 0 buys nothing once the table says 1, and is only refreshed below.
    const bool stale = level != upgradeIndex || next >= pricesArr.size() ||
                       gm->resourcesManager.moneyCount < pricesArr[next];
    if (!stale) {
        const int price = pricesArr[next];
        // The row's level and value and the money land together: a kill in between must lose neither.
        SaveSystemManager::SaveGroup purchase;
        afterBuyUpgradeEvent.Invoke();
        // The raised level is the only sign that the action worked, so a purchase action has to
        // raise its own row.
        if (gm->upgradeStats[static_cast<size_t>(upgradeStatsIndex)].upgradeIndex > level)
            gm->resourcesManager.UpdateMoneyCount(-price);
        purchase.Commit();
    }
    if (UpgradePanel* panel = ownerUpgradePanel.Get()) {
        for (const Ref<UpgradeBtn>& ref : panel->upgradeBtnsList)
            if (UpgradeBtn* btn = ref.Get()) btn->SetUpBtn(btn->upgradeStatsIndex);
    } else {
        SetUpBtn(upgradeStatsIndex);
    }
}

void UpgradeBtn::OnPointerDown() {
    if (!interactable) return;
    TweenManager& tweens = Tweens(world());
    if (Transform* body = upgradeBtnTransform.Get()) {
        tweens.Kill(body);
        tweens.Scale(*body, kPressedScale, kPressScaleSeconds);
        pressedDown_ = true;
    }
    if (UiImage* bg = bgImg.Get()) {
        tweens.Kill(bg);
        tweens.Colour(*bg, &bg->color, ToRgbaF(pointerDownColor), kPressColourSeconds);
    }
}

void UpgradeBtn::OnPointerUp() {
    TweenManager& tweens = Tweens(world());
    if (Transform* body = upgradeBtnTransform.Get(); body && pressedDown_) {
        tweens.Kill(body);
        tweens.Scale(*body, Vec3(1), kPressScaleSeconds);
    }
    pressedDown_ = false;
    // A button switched off during the press keeps its grey; only the shrink above is undone.
    if (!interactable) return;
    if (UiImage* bg = bgImg.Get()) {
        tweens.Kill(bg);
        tweens.Colour(*bg, &bg->color, ToRgbaF(normalColor), kPressColourSeconds);
    }
}

void UpgradeBtn::ApplyCleanerGate() {
    if (upgradeStatsIndex != kCleanerRow || !interactable) return;
    const GameController* gc = GameController::instance;
    if (!gc) return;
    // Level 0 means one purchase made, so the second is the one being held back; at -1 or from 2
    // on there is no gate.
    const Ref<GameObject>* gate = upgradeIndex == 0   ? &gc->classrom2
                                  : upgradeIndex == 1 ? &gc->hallway2
                                                      : nullptr;
    if (!gate) return;
    const GameObject* object = gate->Get();
    // A reference that yields no object counts as a closed gate.
    if (object && object->activeInHierarchy()) return;
    interactable = false;
    ShowDisabled();
}

void UpgradeBtn::ShowDisabled() {
    if (UiImage* bg = bgImg.Get()) {
        // A press may still be fading the colour and would paint over the grey.
        Tweens(world()).Kill(bg);
        bg->color = ToRgbaF(disableColor);
    }
}
