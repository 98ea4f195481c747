// Registers the settings switches and the debug panel for scene and template files.
// Cost: start-up only; calling it again does nothing.
#pragma once

void RegisterSettingsTypes();
