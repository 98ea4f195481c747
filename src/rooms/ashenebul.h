// Tutorial hooks on a built classroom and a built toilet block.
#pragma once

#include "platform/scene/game_object.h"

class RoomController;
class TualetController;

/// Completes the classroom steps: built (step 1) and every desk holding a book (step 3).
class AshenebulClassroom : public Component {
public:
    Ref<RoomController> room;

protected:
    void OnEnable() override;
    void Tick() override;
};

/// Completes the toilet steps: built (step 9) and a stall stocked with paper (step 11).
class AshenebulToilet : public Component {
public:
    Ref<RoomController> room;      ///< Held only.
    Ref<TualetController> tualet;  ///< Its no-paper sign gone completes step 11.

protected:
    void OnEnable() override;
    void Tick() override;

private:
    bool tut = false;
};
