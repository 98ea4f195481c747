// Registers the game core's components and records (managers, HUD, save store) for scene files.
#pragma once

void RegisterCoreTypes();
