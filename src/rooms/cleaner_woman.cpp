#include "rooms/cleaner_woman.h"

#include "core/game_controller.h"
#include "core/save_system_manager.h"
#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "player/trigger_point.h"

namespace {
constexpr int kCleanerWalker = 1;  // the walker index of every cleaner at an interaction point
// Room for the tidy points of a few rooms' lessons before the queue has to grow.
constexpr size_t kUsualQueue = 16;
}  // namespace

void CleanerWoman::OnCreate() { womanGasasuftaveblebi.reserve(kUsualQueue); }

void CleanerWoman::FirstTick() {
    const GameController* gc = GameController::instance;
    dalodebisDro = SaveSystemManager::LoadField(SaveKeys::kDalodebisDro,
                                                gc ? gc->cleanerWomenDalodebisDro : dalodebisDro);
    StartRoutine(Work());
}

Routine CleanerWoman::Work() {
    for (;;) {
        co_await WaitUntil([this] { return !womanGasasuftaveblebi.empty() && !goingToClean; });
        DropGoneTargets();
        if (womanGasasuftaveblebi.empty()) continue;
        Log::Info(gameObject().name);
        goingToClean = true;
        Walking(true);
        GoTo(womanGasasuftaveblebi.front()->transform().position());
        co_await WaitSeconds(dalodebisDro);
        Walking(true);
        goingToClean = false;
    }
}

void CleanerWoman::Tick() {
    DropGoneTargets();
    if (!womanGasasuftaveblebi.empty() && Within(womanGasasuftaveblebi.front()->transform().position())) {
        Trigger("GoBroom");
        Walking(false);
    }
    if (!womanGasasuftaveblebi.empty()) return;
    const Transform* rest = restingPlace.Get();
    if (!rest) {  // nowhere to go: it waits where it stands
        Trigger("GoIdle");
        Walking(false);
        return;
    }
    // Standing there it sets "Walking" off once instead of on and off again: the animator reads only
    // the last value set, and setting a parameter costs a lookup by name.
    const Vec3 restAt = rest->position();
    const bool there = Within(restAt);
    if (!there) Walking(true);
    GoTo(restAt);
    if (there) {
        Trigger("GoIdle");
        Walking(false);
    }
}

void CleanerWoman::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("TriggerPoint")) return;
    if (TriggerPoint* point = other.gameObject().GetComponent<TriggerPoint>())
        point->TriggerEnter(kCleanerWalker);
}

void CleanerWoman::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("TriggerPoint")) return;
    if (TriggerPoint* point = other.gameObject().GetComponent<TriggerPoint>())
        point->TriggerExit(kCleanerWalker);
}

bool CleanerWoman::Within(Vec3 point) const {
    const Vec3 d = point - transform().position();
    return glm::dot(d, d) <= mandziliGasasuftaveblamde * mandziliGasasuftaveblamde;
}

void CleanerWoman::GoTo(Vec3 point) {
    NavAgent* mover = agent.Get();
    if (!mover) return;
    // Standing where a full path already brought it: asking again would only plan the same path.
    if (!mover->hasPath() && mover->destination() == point && mover->pathStatus() == NavPathStatus::Full)
        return;
    mover->SetDestination(point);
}

void CleanerWoman::Walking(bool on) {
    if (Animator* a = animator.Get()) a->SetBool("Walking", on);
}

void CleanerWoman::Trigger(const char* name) {
    if (Animator* a = animator.Get()) a->SetTrigger(name);
}

void CleanerWoman::DropGoneTargets() {
    std::erase_if(womanGasasuftaveblebi, [](const Ref<GameObject>& point) { return !point; });
}
