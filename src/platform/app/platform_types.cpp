/*
 * Gathers the registration functions of the engine's subsystems into one call, so that start-up
 * code needs no knowledge of the separate modules. A new engine module's component types become
 * part of this set by adding its function here.
 */
#include "platform/anim/anim_types.h"
#include "platform/app/app.h"
#include "platform/app/sample_components.h"
#include "platform/audio/audio_types.h"
#include "platform/camera/camera_types.h"
#include "platform/fx/fx_types.h"
#include "platform/input/joystick.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/character_look.h"
#include "platform/scene/shape.h"
#include "platform/serial/shape_types.h"
#include "platform/ui/ui_types.h"

void RegisterPlatformTypes() {
    RegisterShapeTypes();
    RegisterAnimTypes();
    RegisterFxTypes();
    RegisterInputTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterCameraTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    RegisterRenderTypes();
    RegisterSampleTypes();
}
