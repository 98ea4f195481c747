// Gives the scene the registry's knowledge of component types (copy, assign, references, methods by
// name) through the scene's hooks. The registry installs them when it is made.
#pragma once

void InstallRegistryHooks();
