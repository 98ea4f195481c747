// Registers the camera components (Camera, VirtualCamera, CameraNoise, LiveCameraSelector) for scene files.
// Cost: load time only.
#pragma once

/// Safe to call more than once.
void RegisterCameraTypes();
