// CafeteriisMagida: a cafeteria table. Counts the dirty plates of its seats' meals; a second plate counted
// before the first meal's count resets makes the table messy (through its own Dasalagebeli).
// Cost: nothing per frame.
#pragma once

#include "platform/scene/game_object.h"

class CafeteriisMagida : public Component {
public:
    int danagvianebuliTefsh = 0;  ///< Dirty plates since the last reset. [Limit: >= 0]
};
