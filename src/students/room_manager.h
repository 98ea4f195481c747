// RoomManager: the room registry. Knows the school's capacity, the exit point and the lists of rooms
// that students can be sent to; rooms put themselves into and out of the lists.
// Cost: nothing per frame.
#pragma once

#include <vector>

#include "platform/scene/game_object.h"

class OrderArea;
class RoomController;

class RoomManager : public Component {
public:
    static inline RoomManager* instance = nullptr;

    Ref<OrderArea> mimgebiArea;                      ///< The entrance.
    int maximumRamdeniStudentSheidzlebaShignit = 0;  ///< Most students inside at once; saved. [Limit: >= 0]
    Ref<Transform> leavePoint;                       ///< Leaving students and mothers walk here.
    std::vector<Ref<RoomController>> classroomControllers;       ///< Rooms the entrance may send to.
    std::vector<Ref<RoomController>> savseClassroomControllers;  ///< Full classrooms.
    std::vector<Ref<RoomController>> roomControllers;  ///< Toilet blocks, cafeterias and playgrounds.

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void FirstTick() override;
};
