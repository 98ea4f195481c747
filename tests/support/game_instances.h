// Clears the game's `instance` singletons, so an earlier test's world cannot stand in for this one's.
#pragma once

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/ui_controller.h"
#include "feedback/vabo_events_manager.h"
#include "player/player_controller.h"
#include "presentation/tutorial_controller.h"

inline void ClearGameInstances() {
    GameManager::instance = nullptr;
    GameController::instance = nullptr;
    UIController::instance = nullptr;
    PlayerController::instance = nullptr;
    TutorialController::instance = nullptr;
    VaboEventsManager::instance = nullptr;
}
