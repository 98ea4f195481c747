/*
 * Plays a hallway's opening once per save, and opens every NavArea on a holder object each time
 * the opener is enabled.
 */
#include "rooms/hallway_controller.h"

#include "core/save_system_manager.h"
#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/nav/nav_area.h"

void HallwayController::FirstTick() {
    // The object's name is the save key, so renaming the hallway loses its saved opening.
    isUnlocked = SaveSystemManager::LoadField(gameObject().name, isUnlocked);
    if (isUnlocked) return;
    Log::Info("haha");
    if (Animator* animator = roomAnimator.Get()) animator->SetTrigger("Unlock");
    isUnlocked = true;
    SaveSystemManager::SaveField(gameObject().name, true);
}

void NavAreaOpener::OnEnable() {
    GameObject* holder = area.Get();
    if (!holder) return;
    for (const auto& c : holder->components())
        if (auto* box = dynamic_cast<NavArea*>(c.get())) box->Open();
}
