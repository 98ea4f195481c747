// FulisDamyreli: a room's money dropper. While `canDrop` is on, each student passing drops money.
#pragma once

#include "platform/scene/component.h"

class FulisDamyreli : public Component {
public:
    bool canDrop = false;  ///< Students passing now drop money.
};
