// Registers the rooms, their places, messy things and cleaners for scene files.
#pragma once

void RegisterRoomTypes();
