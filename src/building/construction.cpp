/*
 * Moves the player's money into a build site step by step and swaps the site for the finished
 * building once the price is met. At the first tick the saved amount is loaded, and a fully paid
 * site goes straight to its finished state. During play, stepping on the site starts the game
 * controller's transfer, which calls AddMoneyToConstruction once per period. That call books and
 * saves the money first, then throws decorative bundles, refreshes the price display and restarts
 * a short wait. When the wait runs out, the paid amount is checked against the price.
 */
#include "building/construction.h"

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "presentation/virtual_camera_controller.h"

namespace {
constexpr int kMaxBundlesPerStep = 5;     // the flying money is decoration: at most five per payment
constexpr float kBundleHeight = 1.5f;     // above the player's feet [m]
// Scales moneyTransferTime: a flight of 0.5 s gives a wait of 0.3 s before the finish check.
constexpr float kFinishDelayPart = 0.6f;  // of the flight time: the building appears as the last bundles land
constexpr float kShakeDelay = 0.12f;      // [s]

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

const ConstructionManager* Settings() {
    const GameManager* gm = GameManager::instance;
    return gm ? &gm->constructionManager : nullptr;
}
}  // namespace

// The save keys depend on this name alone, so sites need parents with distinct names, and renaming
// a parent cuts the site off from what it saved.
std::string Construction::ParentName() const {
    const Transform* parent = transform().parent();
    return parent ? parent->gameObject().name : std::string();
}

// The order matters: the building is hidden first, because the finish check shows it again only
// when the amount loaded by CheckSaves covers the price. The price text also needs the loaded
// amount.
void Construction::FirstTick() {
    SetActive(builtObject, false);
    CheckSaves();
    CheckOnFinishConstruction(true);
    UpdatePriceTxt();
    SetActive(priceBoxObj, !needsUnlock);
    SetActive(lockBoxObj, needsUnlock);
    // Becomes the fallback for the load below, so a site without a lock accepts payments even when
    // nothing was saved. CheckOnUnlock runs last because it reads the loaded flag and may swap the
    // lock box for the price box.
    if (!needsUnlock) unlocked = true;
    if (UiText* label = unlockTxt.Get()) label->SetText("Lvl. " + std::to_string(unlockLevelIndex));
    unlocked = SaveSystemManager::LoadField(SaveKeys::ConstructionUnlocked(ParentName()), unlocked);
    CheckOnUnlock();
}

void Construction::CheckSaves() {
    constructionHaveItems =
        SaveSystemManager::LoadField(SaveKeys::ConstructionHaveItems(ParentName()), constructionHaveItems);
}

void Construction::CheckOnUnlock() {
    // Nothing in the game raises the stored level: sites that need one stay locked.
    if (SaveSystemManager::LoadField(SaveKeys::kUnlockLevelIndex, 0) < unlockLevelIndex) return;
    // A flag that is already set is not written again; the two boxes are switched either way.
    if (!unlocked) {
        unlocked = true;
        SaveSystemManager::SaveField(SaveKeys::ConstructionUnlocked(ParentName()), true);
    }
    SetActive(lockBoxObj, false);
    SetActive(priceBoxObj, true);
}

void Construction::OnTriggerEnterConstruction() {
    TweenManager& tweens = Tweens(world());
    if (GameObject* preview = hologram.Get()) {
        preview->SetActive(true);
        Transform& t = preview->transform();
        // Ends a punch still running from an earlier visit, so that two tweens do not drive the
        // same scale.
        tweens.Kill(&t);
        tweens.PunchScale(t, t.localScale() * 0.2f, 0.3f, 0, 0);
    }
    ScaleUpUiBox();
    if (GameController* gc = GameController::instance) gc->StartBuildingConstruction(this, &transform());
}

void Construction::OnTriggerExitConstruction() {
    SetActive(hologram, false);
    ScaleDownUiBox();
    if (GameController* gc = GameController::instance) gc->StopBuildingConstruction();
}

void Construction::ScaleUpUiBox() {
    if (Transform* box = UIBox.Get()) {
        Tweens(world()).Kill(box);
        // The target is an absolute scale, not a factor, so repeated visits do not add up.
        Tweens(world()).Scale(*box, Vec3(1.2f), 0.25f);
    }
}

void Construction::ScaleDownUiBox() {
    if (Transform* box = UIBox.Get()) {
        Tweens(world()).Kill(box);
        Tweens(world()).Scale(*box, Vec3(1), 0.25f);
    }
}

void Construction::AddMoneyToConstruction(int value, Transform* /*moneySpawnPoint*/) {
    // Once the price is covered, later transfer steps return here, before StopRoutine, so they
    // cannot push back the wait that the last payment started.
    if (!unlocked || constructionHaveItems >= constructionPrice) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The step is cut to what is missing, then to what the player owns. With a price of 100, 97
    // paid, a step of 10 and 2 money in hand: min(10, 3) = 3, then min(3, 2) = 2, leaving 1 to
    // pay.
    int amount = std::min(value, constructionPrice - constructionHaveItems);
    amount = std::min(amount, gm->resourcesManager.moneyCount);
    if (amount <= 0) return;
    {
        // Money and the paid amount land together: a kill between them must lose neither.
        SaveSystemManager::SaveGroup payment;
        gm->resourcesManager.UpdateMoneyCount(-amount);
        constructionHaveItems += amount;
        SaveSystemManager::SaveField(SaveKeys::ConstructionHaveItems(ParentName()), constructionHaveItems);
        payment.Commit();
    }
    ThrowMoney(std::min(amount, kMaxBundlesPerStep));
    UpdatePriceTxt();
    // Each payment replaces the pending wait, so the finish check runs a full delay after the
    // latest payment and at most one is pending.
    StopRoutine(finishRoutineHandle);
    const ConstructionManager* settings = Settings();
    finishRoutineHandle =
        StartRoutine(FinishAfterDelay(kFinishDelayPart * (settings ? settings->moneyTransferTime : 0)));
}

// Visuals only: the payment is already booked and saved, so returning early here costs no money.
void Construction::ThrowMoney(int bundles) {
    const GameController* gc = GameController::instance;
    const PlayerController* player = PlayerController::instance;
    const ConstructionManager* settings = Settings();
    const Transform* landing = itemReceivePoint.Get();
    if (!gc || !gc->moneyBoxTemplate || !player || !settings || !landing) return;
    World& w = world();
    TweenManager& tweens = Tweens(w);
    const Vec3 from = player->transform().position() + Vec3(0, kBundleHeight, 0);
    for (int i = 0; i < bundles; ++i) {
        GameObject* bundle = w.Instantiate(gc->moneyBoxTemplate, from, Quat(1, 0, 0, 0));
        if (!bundle) continue;
        // A bundle in flight is no pick-up.
        for (const auto& c : bundle->components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->SetEnabled(false);
        if (GameManager* gm = GameManager::instance) gm->hapticManager.PlayHaptic("MoneyThrow");
        Random& random = w.random();
        // A jump power of 6 is drawn from 5 to 7.2.
        const float power =
            random.Range(settings->moneyTransferJumpPower / 1.2f, settings->moneyTransferJumpPower * 1.2f);
        const Vec3 spin(random.Range(-90, 90), random.Range(-90, 90), random.Range(-90, 90));
        Transform& t = bundle->transform();
        tweens.Rotate(t, spin, settings->moneyTransferTime);
        // The callback holds a Ref and tests it at landing, because the bundle may be gone by
        // then. It does not capture the site, which can be switched off while bundles are still in
        // the air.
        Ref<GameObject> flying(bundle);
        World* world = &w;
        tweens
            .Jump(t, landing->position(), power, settings->moneyTransferJumpCount,
                  settings->moneyTransferTime)
            .OnComplete([world, flying] {
                if (GameObject* b = flying.Get()) world->Destroy(b);
            });
    }
}

void Construction::UpdatePriceTxt() {
    TweenManager& tweens = Tweens(world());
    if (UiText* label = priceTxt.Get()) {
        label->SetText(GameManager::PriceShow(constructionPrice - constructionHaveItems));
        Transform& t = label->transform();
        // Payments can arrive faster than a punch ends; a running one is left to finish instead of
        // being stacked.
        if (!tweens.IsTweening(&t)) tweens.PunchScale(t, Vec3(0.25f), 0.25f, 10, 1);
    }
    if (UiImage* filler = priceFiller.Get()) {
        // The cast avoids integer division, which would give 0 until the site is fully paid: 30 of
        // 120 fills 0.25. A price of 0 counts as full.
        const float paid =
            constructionPrice > 0 ? static_cast<float>(constructionHaveItems) / constructionPrice : 1;
        tweens.Fill(*filler, &filler->fillAmount, paid, 0.2f);
    }
}

Routine Construction::FinishAfterDelay(float seconds) {
    co_await WaitRealtime(seconds);
    // Cleared first, so the handle no longer refers to a routine that is about to end.
    finishRoutineHandle = RoutineHandle();
    CheckOnFinishConstruction(false);
}

void Construction::CheckOnFinishConstruction(bool withSaveSystem) {
    if (constructionHaveItems < constructionPrice) return;
    SetActive(builtObject, true);
    SetActive(builtObjectScript, true);
    SetActive(builtObjectAreaSquare, false);
    SetActive(hologram, false);
    // This also ends the money flow: MoneyTransfer checks after each step whether the site is
    // still active, and stops itself if not.
    gameObject().SetActive(false);
    for (const Ref<GameObject>& o : unhideObjectsListAfterBuilt) SetActive(o, true);
    // Runs after the unhide list, so an object in both lists ends up hidden.
    for (const Ref<GameObject>& o : hideObjectsListAfterBuilt) SetActive(o, false);
    // A restored site stops here, with the same objects shown and hidden as after a finish in
    // play.
    if (withSaveSystem) return;

    GameObject* built = builtObject.Get();
    if (makePunchOnBuilt && built) Tweens(world()).PunchScale(built->transform(), Vec3(0.3f), 0.5f, 10, 1);
    const ConstructionManager* settings = Settings();
    if (makeCameraShake && settings)
        if (VirtualCameraController* director = VirtualCameraController::instance)
            director->StartShake(director->commonCameraHelper.virtualCam.Get(),
                                 settings->cameraShakeAmplitude, kShakeDelay);
    PlayerController* player = PlayerController::instance;
    if (kickPlayerOnBuilt && built && player && settings) {
        const float distance = glm::length(built->transform().position() - player->transform().position());
        // Measured from the building's position, not its outline; a player at exactly the limit
        // stays where he is.
        if (distance < settings->maxDistanceToKickPlayer)
            if (const Transform* to = playerKickPosition.Get()) player->KickPlayer(to->position());
    }
}
