// The game's hooks into the engine's app: its names (program, window, data dir, assets variable),
// --clear-save, the debug keys in play and the HUD texts in the --report file.
// Cost: the debug keys are three key reads per frame; the report walks the active texts once.
#pragma once

#include "platform/app/app.h"

/// Debug keys in play: F2 clears the save, F3 / F4 / F5 add 100 / 1000 / 10000 money. F1 is kept free.
AppHooks MakeGameHooks();
