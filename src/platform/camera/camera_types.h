// Registers the camera components (Camera, VirtualCamera, CameraNoise, CameraBrain) for scene files.
// Cost: load time only.
#pragma once

/// Safe to call more than once.
void RegisterCameraTypes();
