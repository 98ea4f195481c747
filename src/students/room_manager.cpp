#include "students/room_manager.h"

#include "core/save_system_manager.h"
#include "students/order_area.h"

void RoomManager::OnCreate() {
    instance = this;
    // Room for every room of the school in each list, so rooms joining and leaving them never grow one.
    constexpr size_t kRooms = 16;
    for (auto* list : {&classroomControllers, &savseClassroomControllers, &roomControllers})
        list->reserve(kRooms);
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
