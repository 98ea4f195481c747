#include "game_types.h"

void RegisterGameTypes() {}
