// Registers the camera director, follower, shaker and looker for scene files.
#pragma once

void RegisterCameraDirectorTypes();
