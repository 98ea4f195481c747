// Camera: the main camera's lens. Its pose is its object's transform; the renderer and picking read
// the view and projection from here, and a LiveCameraSelector on the same object writes pose and lens.
// Cost: every helper is a few dozen multiplies (one tan); nothing allocates.
#pragma once

#include "platform/camera/camera_state.h"
#include "platform/math.h"
#include "platform/scene/component.h"

/// Where a world point lands on the screen.
struct ScreenPoint {
    Vec2 position{0};      ///< [px] from the top-left corner, y down
    float depth = 0;       ///< Distance in front of the camera plane; negative behind. [m]
    bool inFront = false;  ///< depth > 0
};

/// A ray from the camera through a pixel.
struct ScreenRay {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  ///< unit length
    Vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  ///< Vertical. [deg] [Limit: (0, 180)]
    float nearClip = 0.3f;   ///< [m] [Limit: > 0]
    float farClip = 1000;    ///< [m] [Limit: > nearClip]
    /// Screens narrower than this width/height keep its horizontal view: the vertical angle widens, so
    /// a portrait phone sees as much across as a landscape one. 0 always keeps `fieldOfView`. [Limit: >= 0]
    float keepWidthBelowAspect = 0;

    /// The first enabled camera in the world (the one enabled earliest), or null.
    static Camera* Main(World& world);

    /// World directions the camera looks along and its right hand.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    /// forward() and right() laid flat on the ground plane (y = 0) and made unit length, for movement
    /// relative to the view. Looking straight down, "forward" is the top of the screen.
    Vec3 flatForward() const;
    Vec3 flatRight() const;

    /// The vertical angle used on a screen of width/height `aspect`. [deg]
    float VerticalFieldOfView(float aspect) const;
    /// Pose and lens as one value.
    CameraState state() const;
    /// World to view space. View space is right-handed: x right, y up, the camera looks down -z.
    Mat4 ViewMatrix() const;
    /// View to clip space for a width/height `aspect`, depth -1..1 (OpenGL).
    Mat4 ProjectionMatrix(float aspect) const;

    /// The pixel where `world` appears on a screen of `screenSize` [px]. A point behind the camera is
    /// projected as its mirror image in front (left stays left), so edge markers can point towards it.
    ScreenPoint WorldToScreen(Vec3 world, Vec2 screenSize) const;
    /// The ray from the camera's position through `pixel` (top-left origin, y down) on `screenSize`.
    ScreenRay ScreenToRay(Vec2 pixel, Vec2 screenSize) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
