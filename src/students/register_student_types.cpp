#include "students/register_student_types.h"

#include "platform/serial/registry.h"
#include "platform/ui/ui_text.h"
#include "rooms/room_controller.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/order_area.h"
#include "students/room_manager.h"

void RegisterStudentTypes() {
    RegisterType<Customer>("Customer", [](TypeBuilder<Customer>&) {});
    RegisterType<OrderArea>("OrderArea", [](TypeBuilder<OrderArea>& t) {
        t.Field("capacityText", &OrderArea::capacityText);
        t.Field("shignitMyofiStudentebi", &OrderArea::shignitMyofiStudentebi);
    });
    RegisterType<FulisDamyreli>(
        "FulisDamyreli", [](TypeBuilder<FulisDamyreli>& t) { t.Field("canDrop", &FulisDamyreli::canDrop); });
    RegisterType<RoomManager>("RoomManager", [](TypeBuilder<RoomManager>& t) {
        t.Field("mimgebiArea", &RoomManager::mimgebiArea);
        t.Field("maximumRamdeniStudentSheidzlebaShignit",
                &RoomManager::maximumRamdeniStudentSheidzlebaShignit);
        t.Field("leavePoint", &RoomManager::leavePoint);
        t.Field("classroomControllers", &RoomManager::classroomControllers);
        t.Field("savseClassroomControllers", &RoomManager::savseClassroomControllers);
        t.Field("roomControllers", &RoomManager::roomControllers);
    });
}
