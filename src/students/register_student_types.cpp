/*
 * Describes the student-side components to the type registry, pairing a text name with each listed
 * member so that scene files can fill fields and bind methods. The whole set is registered in one
 * call, and a repeated call returns at once. The names are the link to scene data: a C++ member
 * can be renamed freely as long as its string stays the same. Members not listed here get their
 * values from constructors or from code at run time.
 */
#include "students/register_student_types.h"

#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/character_look.h"
#include "platform/serial/registry.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "player/stacker.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "students/cash_place.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/order_area.h"
#include "students/room_manager.h"
#include "students/tansacmel_randomizer.h"

void RegisterStudentTypes() {
    // OrderArea stands for the whole set. The test has to name a type registered below, or a
    // second call would register everything again.
    if (Registry::Get().Find(typeid(OrderArea))) return;
    RegisterType<RoomManager>("RoomManager", [](TypeBuilder<RoomManager>& t) {
        t.Field("mimgebiArea", &RoomManager::mimgebiArea);
        // The scene's number is a starting value: RoomManager::OnCreate passes it to LoadField and
        // stores the result, so a saved capacity can replace it.
        t.Field("maximumRamdeniStudentSheidzlebaShignit",
                &RoomManager::maximumRamdeniStudentSheidzlebaShignit);
        t.Field("leavePoint", &RoomManager::leavePoint);
        // Entries loaded into these lists survive OnCreate, since reserving room in a vector keeps
        // its contents.
        t.Field("classroomControllers", &RoomManager::classroomControllers);
        t.Field("savseClassroomControllers", &RoomManager::savseClassroomControllers);
        t.Field("roomControllers", &RoomManager::roomControllers);
    });
    // moneyGetRoutineFinished is not listed, so it keeps the true set by the constructor. If it
    // began as false, StartMoneyPickUp would never start a pick-up.
    RegisterType<OrderArea>("OrderArea", [](TypeBuilder<OrderArea>& t) {
        t.Field("customersPoints", &OrderArea::customersPoints);
        t.Field("shignitMyofiStudentebisParent", &OrderArea::shignitMyofiStudentebisParent);
        t.Field("leavePoints", &OrderArea::leavePoints);
        t.Field("customerTemplate", &OrderArea::customerTemplate);
        t.Field("delayOnStart", &OrderArea::delayOnStart);
        t.Field("minDelayEachOrder", &OrderArea::minDelayEachOrder);
        t.Field("maxDelayEachOrder", &OrderArea::maxDelayEachOrder);
        // Students listed here count as waiting from the start, and their index decides which
        // queue point MoveLineUp sends them to.
        t.Field("activeCustomersList", &OrderArea::activeCustomersList);
        t.Field("shignitMyofiStudentebi", &OrderArea::shignitMyofiStudentebi);
        t.Field("firstCustomer", &OrderArea::firstCustomer);
        t.Field("capacityText", &OrderArea::capacityText);
        t.Field("triggerCollider", &OrderArea::triggerCollider);
        t.Field("kidMoneyStacker", &OrderArea::kidMoneyStacker);
        t.Field("moneyPickUpTrigger", &OrderArea::moneyPickUpTrigger);
        t.Field("noBookParticle", &OrderArea::noBookParticle);
        t.Field("orderTrigger", &OrderArea::orderTrigger);
        t.Field("orderBlockTime", &OrderArea::orderBlockTime);
        t.Field("defaultColor", &OrderArea::defaultColor);
        t.Field("blockColor", &OrderArea::blockColor);
        t.Field("enterColor", &OrderArea::enterColor);
        t.Field("studentMoney", &OrderArea::studentMoney);
        // The entrance point uses this and the next method as a pair: the check on entering sets
        // canTake, and TakeStudentIn follows on completion.
        t.Method("TakeStudentIn", &OrderArea::TakeStudentIn);
        t.Method("CheckIfCanTakeStudents", &OrderArea::CheckIfCanTakeStudents);
        t.Method("StartMoneyPickUp", &OrderArea::StartMoneyPickUp);
        t.Method("SpawnCustomer", &OrderArea::SpawnCustomer);
    });
    RegisterType<Customer>("Customer", [](TypeBuilder<Customer>& t) {
        t.Field("moveTime", &Customer::moveTime);
        t.Field("animator", &Customer::animator);
        t.Field("mesh", &Customer::mesh);
        t.Field("orderArea", &Customer::orderArea);
        t.Field("leavingSchool", &Customer::leavingSchool);
        t.Field("agent", &Customer::agent);
        // ReleaseMother reads this and dedaAnimator at admission. An empty deda is accepted, and
        // the student then goes in alone.
        t.Field("deda", &Customer::deda);
        t.Field("dedaAnimator", &Customer::dedaAnimator);
        t.Field("goingToClassRoom", &Customer::goingToClassRoom);
        // Belongs empty in the student template: TakeStudentIn skips ChooseRoom for a student that
        // already has a room, so a preset one would never be added to that room's student list.
        t.Field("archeuliRoom", &Customer::archeuliRoom);
        t.Field("archeuliMagida", &Customer::archeuliMagida);
        t.Field("goingToTualet", &Customer::goingToTualet);
        t.Field("archeuliTualet", &Customer::archeuliTualet);
        t.Field("goingToCafeteria", &Customer::goingToCafeteria);
        t.Field("goingToTefshAgeba", &Customer::goingToTefshAgeba);
        // The entrance sends a student to whatever seat this holds, even when it has just failed
        // to take one, so a preset seat would send it off without being admitted. archeuliTualet
        // and archeuliPlayground work the same way.
        t.Field("archeuliCafeteria", &Customer::archeuliCafeteria);
        t.Field("plate", &Customer::plate);
        // Spelled with a small "t", unlike goingToCafeteria. Scene data has to use this exact
        // spelling.
        t.Field("goingtoPlayground", &Customer::goingtoPlayground);
        t.Field("archeuliPlayground", &Customer::archeuliPlayground);
        t.Field("classroomMandzili", &Customer::classroomMandzili);
        t.Field("tualetisMandzili", &Customer::tualetisMandzili);
        t.Field("playgroundMandzili", &Customer::playgroundMandzili);
        t.Field("cafeMandzili", &Customer::cafeMandzili);
        t.Field("tualetisProcent", &Customer::tualetisProcent);
        t.Field("cafeteriaProcent", &Customer::cafeteriaProcent);
        t.Field("playgroundProcent", &Customer::playgroundProcent);
        t.Field("wasvlisProcent", &Customer::wasvlisProcent);
        t.Field("wasvla", &Customer::wasvla);
        t.Method("MoveAtPoint", &Customer::MoveAtPoint);
        t.Method("OnFinishMove", &Customer::OnFinishMove);
        t.Method("GanulebaYvelafris", &Customer::GanulebaYvelafris);
        t.Method("ChooseOtherRoom", &Customer::ChooseOtherRoom);
    });
    RegisterType<TansacmelRandomizer>("TansacmelRandomizer", [](TypeBuilder<TansacmelRandomizer>& t) {
        t.Field("shirts", &TansacmelRandomizer::shirts);
        t.Field("pants", &TansacmelRandomizer::pants);
        t.Field("backpack", &TansacmelRandomizer::backpack);
    });
    RegisterType<CashPlace>("CashPlace", [](TypeBuilder<CashPlace>& t) {
        t.Field("moneyCollector", &CashPlace::moneyCollector);
        t.Field("maxCountOfMat_z", &CashPlace::maxCountOfMat_z);
        t.Field("maxCountOfMat_x", &CashPlace::maxCountOfMat_x);
        t.Field("distanceEachMaterialZ", &CashPlace::distanceEachMaterialZ);
        t.Field("distanceEachMaterialX", &CashPlace::distanceEachMaterialX);
        t.Field("distance_Y", &CashPlace::distance_Y);
    });
    RegisterType<FulisDamyreli>("FulisDamyreli", [](TypeBuilder<FulisDamyreli>& t) {
        t.Field("ownerRoom", &FulisDamyreli::ownerRoom);
        t.Field("price", &FulisDamyreli::price);
        t.Field("fuliStacker", &FulisDamyreli::fuliStacker);
        t.Field("canDrop", &FulisDamyreli::canDrop);
        t.Field("tutorialMoney", &FulisDamyreli::tutorialMoney);
        // Shares its name with the entrance's method without a clash, because each is registered
        // under its own type.
        t.Method("StartMoneyPickUp", &FulisDamyreli::StartMoneyPickUp);
    });
}
