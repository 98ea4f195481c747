// Registers the tutorial's components (controller, markers, indicator) with the reflection registry.
// Cost: start-up only.
#pragma once

void RegisterTutorialTypes();
