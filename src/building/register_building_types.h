// Registers the build sites for scene files.
#pragma once

void RegisterBuildingTypes();
