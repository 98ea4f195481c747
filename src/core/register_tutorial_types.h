// Registers the tutorial's components (controller, markers) with the reflection registry.
// Cost: start-up only.
#pragma once

void RegisterTutorialTypes();
