// Registers every game component and record type with the reflection registry.
#pragma once

void RegisterGameTypes();
