/*
 * Makes money items, puts them on a pile and moves a pile to the player. SpawnMoneyOnto creates an
 * item at a source and gives it to the pile a frame end later. CollectPile then takes items from
 * the top in timed steps, and each jumps to the player through a tween. Money is counted when an
 * item lands, not when it leaves the pile, so the count trails the pile.
 */
#include "students/money_pile.h"

#include <string>

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/tutorial_controller.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_effect.h"
#include "platform/log.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_text.h"
#include "player/player_controller.h"
#include "player/stacker.h"

namespace {
constexpr int kFirstClassroomMoney = 50;  // the tutorial pile's step ends once the count reaches this
constexpr int kCollectStep = 0;
const Vec3 kAbovePlayer{0, 1.5f, 0};

void PlayHaptic(const char* name) {
    if (GameManager* gm = GameManager::instance) gm->hapticManager.PlayHaptic(name);
}

// An item that reached the player: it is counted (and saved) and the player sparkles.
void Land(const Ref<GameObject>& item, bool tutorialMoney) {
    if (GameObject* o = item.Get()) o->world().Destroy(o);
    PlayerController* player = PlayerController::instance;
    if (player)
        if (ParticleEffect* sparkle = player->moneyPickUpParticle.Get()) sparkle->Play();
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->resourcesManager.UpdateMoneyCount(1);
    // Tested after the item is added: with 49 held, the next tutorial item makes 50 and passes.
    // Other piles stop here whatever the count.
    if (!tutorialMoney || gm->resourcesManager.moneyCount < kFirstClassroomMoney) return;
    if (TutorialController* tutorial = TutorialController::instance)
        tutorial->OnCompleteTutorialStep(kCollectStep);
    if (GameController* gc = GameController::instance)
        if (GameObject* site = gc->classrom1.Get()) site->SetActive(true);
}

// Takes the pile's top item and sends it jumping onto the player.
void TakeTop(Stacker& pile, Transform& player, const ExchangeBuildingManager& settings, bool tutorialMoney) {
    Transform* item = pile.GetLastObjectTrans();
    if (!item) return;
    // Reparenting comes first: it takes the item out of the holder's child count at once, and
    // makes the jump's target relative to the player, who may be moving.
    item->SetParent(&player, true);
    TweenManager& tweens = Tweens(pile.world());
    tweens.Scale(*item, item->localScale() * 0.5f, settings.moneyJumpTime);
    // The callback runs after the jump, so it holds a Ref that Land can test instead of a bare
    // pointer.
    const Ref<GameObject> landed(&item->gameObject());
    tweens
        .LocalJump(*item, kAbovePlayer, settings.moneyJumpPower, settings.moneyJumpCount,
                   settings.moneyJumpTime)
        .OnComplete([landed, tutorialMoney] { Land(landed, tutorialMoney); });
}
}  // namespace

int PileCount(const Stacker* pile) {
    const Transform* holder = pile ? pile->collector.Get() : nullptr;
    return holder ? holder->childCount() : 0;
}

Routine SpawnMoneyOnto(Ref<Stacker> pile, Ref<Transform> source) {
    GameController* gc = GameController::instance;
    if (!gc || !gc->moneyBoxTemplate || !source) {
        Log::Warning("A money item was asked for with no money template or no source");
        co_return;
    }
    GameObject* money = source->gameObject().world().Spawn(gc->moneyBoxTemplate);
    money->transform().SetLocalScale(Vec3(1));
    money->transform().SetPosition(source->position());
    const Ref<Transform> item(&money->transform());
    co_await EndOfFrame();
    // Pile and item are looked up again because either may have gone during the wait.
    if (Stacker* p = pile.Get(); p && item) p->ReceiveItem(true, item.Get(), false);
    co_await EndOfFrame();
}

Routine CollectPile(Ref<Stacker> pile, bool* finished, PileOwner owner, bool tutorialMoney) {
    PlayerController* player = PlayerController::instance;
    if (const int count = PileCount(pile.Get()); count > 0 && player) {
        if (UiText* text = player->moneyText.Get()) text->SetText("+" + std::to_string(count));
        if (Animator* animator = player->moneyTextAnimator.Get()) animator->SetTrigger("Money");
    }
    *finished = false;
    for (;;) {
        Stacker* p = pile.Get();
        player = PlayerController::instance;
        const GameManager* gm = GameManager::instance;
        // Checked anew after every wait; items dropped meanwhile are collected too, though the "+"
        // text keeps the starting count.
        if (PileCount(p) == 0 || !player || !gm) break;
        // Read afresh at each step: the settings are scene data an upgrade may change.
        const ExchangeBuildingManager& settings = gm->exchangeBuildingManager;
        for (int i = 0; i < settings.moneyBoxCountPerGet; ++i) {
            const bool taken = PileCount(p) > 0;
            if (taken) {
                if (owner == PileOwner::Dropper) player->PlayerScaler();
                TakeTop(*p, player->transform(), settings, tutorialMoney);
            }
            // An entrance pile buzzes on every pass, even an empty one: with 3 items and 5 per
            // step it buzzes 5 times, a dropper's pile 3.
            if (taken || owner == PileOwner::Entrance) PlayHaptic("MoneyPickUp");
        }
        co_await WaitRealtime(settings.delayPerMoneyGet);
    }
    *finished = true;
}
