// Registers the UI components (Canvas, UiRect, UiText, UiImage, UiButton, WorldPanel) and their
// enumerations for scene files.
// Cost: load time only.
#pragma once

/// Safe to call more than once.
void RegisterUiTypes();
