/*
 * Decides whether a room can take one more student, with one rule for the entrance and one for a
 * student leaving a lesson. Both turn a full room away first, accept a room that has none of the
 * kinds they test, and otherwise need one suitable place. A room with several kinds passes as soon
 * as one of them does. Nothing here changes the room, so an acceptance reserves no place.
 */
#include "students/room_tests.h"

#include "platform/camera/virtual_camera.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "students/customer.h"

namespace {
bool SignShown(const RoomController& room) {
    // No sign object, or one under an inactive parent, counts as not shown.
    const GameObject* sign = room.needsCleaning.Get();
    return sign && sign->activeInHierarchy();
}

bool HasKind(const RoomController& room) {
    return room.isTualet || room.hasMagidas || room.isCafeteria || room.isPlayground;
}

template <class Place, class Test>
bool AnyPlace(const std::vector<Ref<Place>>& places, Test test) {
    // Null refs are skipped, and an empty list gives false, so a kind without live places refuses.
    for (const Ref<Place>& p : places)
        if (const Place* place = p.Get(); place && test(*place)) return true;
    return false;
}

bool EntranceToilet(const RoomController& r) {
    return r.isTualet &&
           AnyPlace(r.tualetControllers, [](const TualetController& s) { return !s.needTualetisQagald; });
}
bool EntranceClassroom(const RoomController& r) {
    return r.hasMagidas && AnyPlace(r.magidaControllers, [](const MagidaController& d) {
               return !d.needBook && !d.student && !d.isTaken;
           });
}
bool EntranceCafeteria(const RoomController& r) {
    return r.isCafeteria && !SignShown(r) &&
           AnyPlace(r.cafeteriaControllers,
                    [](const CafeteriaController& s) { return !s.needsCleaning || !s.hasStudent; });
}
bool EntrancePlayground(const RoomController& r) {
    return r.isPlayground && !SignShown(r) &&
           AnyPlace(r.playgroundControllers, [](const PlaygroundController& s) { return !s.isTaken; });
}

bool ChoiceToilet(const RoomController& r) {
    return r.isTualet && AnyPlace(r.tualetControllers, [](const TualetController& s) {
               return !s.needTualetisQagald && !s.student && !s.isTaken;
           });
}
bool ChoiceCafeteria(const RoomController& r) {
    return r.isCafeteria && !SignShown(r) &&
           AnyPlace(r.cafeteriaControllers, [](const CafeteriaController& s) {
               return !s.needsCleaning && !s.hasStudent && !s.student;
           });
}
bool ChoicePlayground(const RoomController& r) {
    // Unlike the entrance, this asks each spot whether it needs cleaning and ignores the room's
    // sign.
    return r.isPlayground && AnyPlace(r.playgroundControllers, [](const PlaygroundController& s) {
               return !s.needsCleaning && !s.student && !s.isTaken;
           });
}
}  // namespace

bool EntranceAccepts(const RoomController& room) {
    if (room.isFull) return false;
    if (!HasKind(room)) return true;
    return EntranceToilet(room) || EntranceClassroom(room) || EntranceCafeteria(room) ||
           EntrancePlayground(room);
}

bool ChoiceAccepts(const RoomController& room) {
    if (room.isFull) return false;
    // hasMagidas is left out, so a room with only that kind is accepted without a look at its
    // desks.
    if (!(room.isTualet || room.isCafeteria || room.isPlayground)) return true;
    return ChoiceToilet(room) || ChoiceCafeteria(room) || ChoicePlayground(room);
}
