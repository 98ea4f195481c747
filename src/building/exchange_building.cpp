/*
 * Buys the items on the player's stack and pays for them in money items on the station's own pile.
 * While the player stands at the drop point, one routine takes items in batches as another
 * enlarges the batch. Each sold item starts its own payment routine, which spawns money one piece
 * at a time, and every piece joins the pile and has the new count saved. A separate pick-up
 * routine flies the pile to the player and credits each piece as it lands. The first tick fills
 * the price labels and rebuilds the pile from the saved count.
 */
#include "building/exchange_building.h"

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/logging.h"
#include "core/save_system_manager.h"
#include "platform/fx/particle_effect.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/routine/waits.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "player/player_controller.h"
#include "player/resource.h"
#include "player/stacker.h"
#include "player/wobblinger.h"
#include "students/money_pile.h"

namespace {
// Used as a local offset under the player's transform, so the target moves along with him.
const Vec3 kAbovePlayer{0, 1.5f, 0};
constexpr float kPunch = 0.2f;
constexpr float kMeshPunchSeconds = 0.2f;
constexpr float kPanelPunchSeconds = 0.3f;

Stacker* PlayerBooks() {
    PlayerController* player = PlayerController::instance;
    return player ? player->stacker.Get() : nullptr;
}

bool PlayerCarriesNothing() { return PileCount(PlayerBooks()) == 0; }

// Null without a game manager. The routines ask again after their waits instead of trusting a
// pointer from before.
const ExchangeBuildingManager* Settings() {
    const GameManager* gm = GameManager::instance;
    return gm ? &gm->exchangeBuildingManager : nullptr;
}
}  // namespace

void ExchangeBuilding::FirstTick() {
    if (havePriceBox) MakePriceLabels();
    // With nothing saved, the count already on the pile is the fallback.
    int saved = SaveSystemManager::LoadField(SaveKeys::kMoneyCountExchange, PileCount(stacker.Get()));
    if (saved > kMostRestoredMoney) {
        Log::Warning("ExchangeBuilding: the saved pile of " + std::to_string(saved) +
                     " money items is more than a pile holds; rebuilding " +
                     std::to_string(kMostRestoredMoney));
        saved = kMostRestoredMoney;
    }
    // Goes through the same path as earned money, so each restored piece also waits for the end of
    // the frame and saves the count.
    for (int i = 0; i < saved; ++i) SpawnMoney();
}

void ExchangeBuilding::MakePriceLabels() {
    const GameManager* gm = GameManager::instance;
    if (!gm || !priceBoxTemplate) return;
    const std::vector<ResourceStat>& resources = gm->resourcesManager.resourcesList;
    for (size_t i = 0; i < resources.size(); ++i) {
        GameObject* label = world().Instantiate(priceBoxTemplate, priceBoxCollector.Get());
        // Row i is shifted by i times its own height: with a height of 40, the labels get 0, 40
        // and 80 added to y.
        if (UiRect* rect = label->GetComponent<UiRect>())
            rect->anchoredPosition.y += rect->size.y * static_cast<float>(i);
        PriceBox* box = label->GetComponent<PriceBox>();
        if (!box) continue;
        const UiImage* icon = box->iconImg.Get();
        // SetUpPricebox overwrites the sprite, so the label's present one is handed back to keep
        // the template's picture. Without an icon the string goes unused.
        box->SetUpPricebox(icon ? icon->sprite : std::string(), resources[i].perResourcePrice);
        if (UiText* name = box->nameTxt.Get()) name->SetText(resources[i].resourceName);
    }
}

void ExchangeBuilding::SpawnMoney() {
    GameController* gc = GameController::instance;
    if (!gc || !gc->moneyBoxTemplate) {
        Log::Warning("ExchangeBuilding: no money template to put on the pile");
        return;
    }
    GameObject* money = world().Spawn(gc->moneyBoxTemplate);
    money->transform().SetLocalScale(Vec3(1));
    money->transform().SetPosition(transform().position());
    StartRoutine(PutOnPile(Ref<Transform>(&money->transform())));
}

// Takes a Ref because the item may be destroyed before the frame ends; the hand-over is then
// skipped. The count is saved one more frame end later, after the pile has received the item.
Routine ExchangeBuilding::PutOnPile(Ref<Transform> item) {
    co_await EndOfFrame();
    if (Stacker* pile = stacker.Get(); pile && item) pile->ReceiveItem(true, item.Get(), false);
    co_await EndOfFrame();
    SaveCount();
}

void ExchangeBuilding::SaveCount() {
    SaveSystemManager::SaveField(SaveKeys::kMoneyCountExchange, PileCount(stacker.Get()));
}

void ExchangeBuilding::StartExchanging() {
    // A set handle means an exchange is under way, so a second arrival starts neither another loop
    // nor another growth routine.
    if (exchangingRoutineHandle) return;
    StartRoutine(Growth());
    Logging::Log("Exchanging...");
    warnedUnsellable_ = false;
    exchangingRoutineHandle = StartRoutine(Exchanging());
}

// Stops only the batch loop. Payments run as routines of their own, so items already taken are
// still paid in full after the player has left. The handle must be cleared, or StartExchanging
// would refuse the next visit.
void ExchangeBuilding::StopExchanging() {
    if (!exchangingRoutineHandle) return;
    StopRoutine(exchangingRoutineHandle);
    exchangingRoutineHandle = RoutineHandle();
    SetActivePriceBox(false);
}

Routine ExchangeBuilding::Growth() {
    const ExchangeBuildingManager* settings = Settings();
    if (!settings) co_return;
    // With boxCountPerExchange 2 and a period of 3 s, one growth routine gives batches of 2, then
    // 4 after 3 s and 6 after 6 s.
    perReceiveBoxCount = settings->boxCountPerExchange;
    for (;;) {
        co_await WaitRealtime(settings->duplicationOfMaterialTransferInSeconds);
        if (!(settings = Settings())) co_return;
        perReceiveBoxCount += settings->boxCountPerExchange;
    }
}

Routine ExchangeBuilding::Exchanging() {
    for (;;) {
        // Set before the wait, so the panel stays up while the player has nothing to sell. It is
        // hidden on the next round, once he carries something.
        if (havePriceBox) SetActivePriceBox(PlayerCarriesNothing());
        co_await WaitUntil([] { return !PlayerCarriesNothing(); });
        const GameManager* gm = GameManager::instance;
        if (!gm) co_return;
        // Fetched after the wait and used only up to the next one, so the reference is never held
        // across a suspension.
        const std::vector<ResourceStat>& resources = gm->resourcesManager.resourcesList;
        bool received = false;
        for (int i = 0; i < perReceiveBoxCount; ++i) {
            Stacker* books = PlayerBooks();
            // A batch larger than the stack runs out here: with a batch of 3 and 2 items carried,
            // the third turn does nothing.
            if (PileCount(books) == 0) continue;
            Transform* item = books->GetLastObjectTrans();
            const int index = item ? SellableIndex(*item) : -1;
            // An unsellable item on top ends the batch and blocks those beneath it. The same item
            // is tried again after each delay until the stack changes.
            if (index < 0) break;
            // The index passed the range check in SellableIndex, so the cast to unsigned cannot
            // wrap. A price of 4 puts four money items on the pile.
            StartRoutine(MoneyFor(resources[static_cast<size_t>(index)].perResourcePrice));
            ReceiveResource(item, index);
            received = true;
        }
        if (received) {
            // Play starts over from the beginning when the effect is still playing.
            if (ParticleEffect* effect = onMaterialReceiveParticle.Get()) effect->Play();
            TweenManager& tweens = Tweens(world());
            // A punch still running is left alone, so short exchange delays do not stack punches
            // on the mesh.
            if (Transform* mesh = meshTrans.Get(); mesh && !tweens.IsTweening(mesh))
                tweens.PunchScale(*mesh, Vec3(kPunch), kMeshPunchSeconds, 10, 1);
        }
        const ExchangeBuildingManager* settings = Settings();
        co_await WaitRealtime(settings ? settings->delayPerExchange : 0);
    }
}

int ExchangeBuilding::SellableIndex(const Transform& item) {
    const Resource* resource = item.gameObject().GetComponent<Resource>();
    const GameManager* gm = GameManager::instance;
    // Without a game manager the count is 0, so no index passes.
    const int count = gm ? static_cast<int>(gm->resourcesManager.resourcesList.size()) : 0;
    if (resource && resource->resourceIndex >= 0 && resource->resourceIndex < count)
        return resource->resourceIndex;
    if (!warnedUnsellable_)
        Log::Warning("ExchangeBuilding: \"" + item.gameObject().name +
                     "\" on the player's stack is no resource the station buys; it stays with the player");
    // The loop meets the same item again every delayPerExchange; this flag keeps the log to one
    // line until StartExchanging resets it.
    warnedUnsellable_ = true;
    return -1;
}

// Waits after each piece, so the payment is spread out and several sold items can be paying at
// once. A price of 0 or less yields nothing.
Routine ExchangeBuilding::MoneyFor(int amount) {
    for (int j = 0; j < amount; ++j) {
        SpawnMoney();
        const ExchangeBuildingManager* settings = Settings();
        co_await WaitRealtime(settings ? settings->delayPerMoneyStack : 0);
    }
}

void ExchangeBuilding::ReceiveResource(Transform* recourceTrans, int _resourceIndex) {
    const ExchangeBuildingManager* settings = Settings();
    GameManager* gm = GameManager::instance;
    if (!recourceTrans || !settings || !gm) return;
    // The new parent must be set before the jump: LocalJump aims at the local origin, which is
    // then the receive point itself.
    recourceTrans->SetParent(resourceReceivePoint.Get(), true);
    if (Wobblinger* sway = recourceTrans->gameObject().GetComponent<Wobblinger>()) sway->SetEnabled(false);
    TweenManager& tweens = Tweens(world());
    if (settings->randomRotationOnJump) {
        Random& random = world().random();
        // Separate statements fix the order of the three draws; as arguments of one call, C++
        // would leave it open.
        const float y = random.Range(settings->exchange_minRot, settings->exchange_maxRot);
        const float x = random.Range(settings->exchange_minRot, settings->exchange_maxRot);
        const float z = random.Range(settings->exchange_minRot, settings->exchange_maxRot);
        tweens.Rotate(*recourceTrans, Vec3(x, y, z), settings->resourceJumpTime);
    }
    const Ref<GameObject> flying(&recourceTrans->gameObject());
    tweens
        .LocalJump(*recourceTrans, Vec3(0), settings->resourceJumpPower, settings->resourceJumpCount,
                   settings->resourceJumpTime)
        .OnComplete([flying] {
            if (GameObject* landed = flying.Get()) landed->world().Destroy(landed);
        });
    // The count drops at take-off, and the landing callback only destroys the item, so an
    // interrupted flight cannot change it.
    gm->resourcesManager.UpdateResourceCount(-1, _resourceIndex);
}

void ExchangeBuilding::SetActivePriceBox(bool activate) {
    GameObject* panel = pricesBoxObj.Get();
    // The exchange loop calls this every round; without the check the panel would punch each time
    // instead of only when it appears.
    if (!panel || panel->activeSelf() == activate) return;
    panel->SetActive(activate);
    if (!activate) return;
    TweenManager& tweens = Tweens(world());
    tweens.Kill(&panel->transform());
    tweens.PunchScale(panel->transform(), Vec3(kPunch), kPanelPunchSeconds, 10, 1);
}

void ExchangeBuilding::StartMoneyPickUp() {
    if (moneyGetRoutineFinished) StartRoutine(MoneyPickUp());
}

// The flag set here keeps StartMoneyPickUp from starting a second run. Every exit must reach the
// last line, so the loop uses break; a co_return inside it would leave the flag false and block
// all later pick-ups.
Routine ExchangeBuilding::MoneyPickUp() {
    moneyGetRoutineFinished = false;
    for (;;) {
        Stacker* pile = stacker.Get();
        PlayerController* player = PlayerController::instance;
        const ExchangeBuildingManager* settings = Settings();
        // Checked again after each wait, so money that joins the pile meanwhile is collected too.
        // A pile of 7 with 3 per step goes as 3, 3 and 1.
        if (PileCount(pile) == 0 || !player || !settings) break;
        for (int i = 0; i < settings->moneyBoxCountPerGet && PileCount(pile) > 0; ++i) {
            player->PlayerScaler();
            Transform* item = pile->GetLastObjectTrans();
            item->SetParent(&player->transform(), true);
            TweenManager& tweens = Tweens(world());
            tweens.Scale(*item, item->localScale() * 0.5f, settings->moneyJumpTime);
            const Ref<GameObject> landed(&item->gameObject());
            const Ref<Stacker> from(pile);
            tweens
                .LocalJump(*item, kAbovePlayer, settings->moneyJumpPower, settings->moneyJumpCount,
                           settings->moneyJumpTime)
                .OnComplete([landed, from] {
                    // The pile, the player and the game manager are looked up afresh at landing,
                    // since they may be gone by then. The money is credited here, not when the
                    // piece leaves the pile, so the count rises piece by piece.
                    if (GameObject* o = landed.Get()) o->world().Destroy(o);
                    GameManager* gm = GameManager::instance;
                    if (PlayerController* p = PlayerController::instance)
                        if (ParticleEffect* sparkle = p->moneyPickUpParticle.Get()) sparkle->Play();
                    if (gm) {
                        gm->hapticManager.PlayHaptic("MoneyPickUp");
                        gm->resourcesManager.UpdateMoneyCount(1);
                    }
                    SaveSystemManager::SaveField(SaveKeys::kMoneyCountExchange, PileCount(from.Get()));
                });
        }
        co_await WaitRealtime(settings->delayPerMoneyGet);
    }
    moneyGetRoutineFinished = true;
}

void PriceBox::SetUpPricebox(const std::string& sprite, int price) {
    if (UiImage* icon = iconImg.Get()) icon->sprite = sprite;
    if (UiText* text = priceTxt.Get()) text->SetText(std::to_string(price));
}
