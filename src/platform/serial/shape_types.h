// Scene-file names for the engine's primitive shapes.
#pragma once

/// Registers Shape and ShapeKind for scene files.
void RegisterShapeTypes();
