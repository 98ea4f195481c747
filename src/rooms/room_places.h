// The places of toilet blocks, cafeterias and playgrounds, for the rooms and students that hand them out.
#pragma once

#include "rooms/cafeteria_controller.h"
#include "rooms/cafeteriis_magida.h"
#include "rooms/playground_controller.h"
#include "rooms/tualet_controller.h"
