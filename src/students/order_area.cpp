// Stand-in until the entrance's own behaviour lands: the capacity text rooms and desks refresh.
#include "students/order_area.h"

#include <string>

#include "platform/ui/ui_text.h"
#include "students/room_manager.h"

void OrderArea::RefreshCapacityText(int insideCount) {
    UiText* text = capacityText.Get();
    if (!text) return;
    const int inside = insideCount >= 0 ? insideCount : static_cast<int>(shignitMyofiStudentebi.size());
    const int capacity =
        RoomManager::instance ? RoomManager::instance->maximumRamdeniStudentSheidzlebaShignit : 0;
    text->SetText(std::to_string(inside) + "/" + std::to_string(capacity));
}
void OrderArea::FirstTick() {}
void OrderArea::SpawnCustomer(Transform*) {}
void OrderArea::TakeStudentIn() {}
void OrderArea::CheckIfCanTakeStudents() {}
void OrderArea::StartMoneyPickUp() {}
