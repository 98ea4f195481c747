#include "students/room_manager.h"

#include "core/save_system_manager.h"
#include "students/order_area.h"

void RoomManager::OnCreate() {
    instance = this;
    // Loaded before any room can open: a room opened in the first frame adds to the saved capacity.
    maximumRamdeniStudentSheidzlebaShignit = SaveSystemManager::LoadField(
        SaveKeys::kRamdeniStudentiShignit, maximumRamdeniStudentSheidzlebaShignit);
}

void RoomManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RoomManager::FirstTick() {
    if (OrderArea* area = mimgebiArea.Get()) area->RefreshCapacityText();
}
