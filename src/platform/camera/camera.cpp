/*
 * Computes the view and projection for a camera whose pose is its object's transform, and maps
 * between world points and pixels. Projection, WorldToScreen and ScreenToRay all take their
 * vertical angle from VerticalFieldOfView, so drawing and picking agree on narrow screens too.
 * Enabling and disabling adds the camera to and removes it from the world's CameraSystem, which is
 * where Main looks it up.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace {

// Below 1e-5 a flattened vector has no usable direction, so the fallback is tried, then kForward;
// the result is never a division by zero.
Vec3 Flat(Vec3 v, Vec3 fallback) {
    v.y = 0;
    const float len = glm::length(v);
    if (len > 1e-5f) return v / len;
    fallback.y = 0;
    const float fl = glm::length(fallback);
    return fl > 1e-5f ? fallback / fl : kForward;
}

float Aspect(Vec2 screen) { return screen.y > 0 ? screen.x / screen.y : 1.0f; }

}  // namespace

Camera* Camera::Main(World& world) { return world.GetOrCreate<CameraSystem>().mainCamera(); }

void Camera::OnEnable() { world().GetOrCreate<CameraSystem>().Add(*this); }
void Camera::OnDisable() { world().GetOrCreate<CameraSystem>().Remove(*this); }

Vec3 Camera::forward() const { return transform().forward(); }
Vec3 Camera::right() const { return transform().right(); }
Vec3 Camera::up() const { return transform().up(); }

Vec3 Camera::flatForward() const {
    const Quat r = transform().rotation();
    // Looking straight down, the screen's up direction is the way "forward" on the ground.
    return Flat(r * kForward, r * kUp);
}

Vec3 Camera::flatRight() const {
    const Vec3 f = flatForward();
    // For f = (0, 0, 1) this gives (1, 0, 0); f is already unit length, so no second normalize is
    // needed.
    return {f.z, 0, -f.x};  // f turned a quarter to the right about +y
}

CameraState Camera::state() const {
    const Transform& t = transform();
    return {t.position(), t.rotation(), fieldOfView};
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Our camera looks along +z; GL's view space looks along -z, so flip z after undoing the pose.
    const glm::mat3 inv = glm::transpose(glm::mat3_cast(t.rotation()));
    // The transpose undoes the rotation only while the rotation is a unit quaternion.
    const Vec3 p = inv * t.position();
    Mat4 m(1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = r == 2 ? -inv[c][r] : inv[c][r];
    // The z row was negated, so its translation is +p.z: unrotated at z = 5, a point at z = 8
    // lands at -8 + 5 = -3.
    m[3] = Vec4(-p.x, -p.y, p.z, 1);
    return m;
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (keepWidthBelowAspect <= 0 || aspect <= 0 || aspect >= keepWidthBelowAspect) return fieldOfView;
    // The half-width tangent is held fixed: 60 degrees with keepWidthBelowAspect 2 on aspect 1
    // gives 0.577 * 2 = 1.155, about 98 degrees.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f) * keepWidthBelowAspect / aspect;
    return glm::degrees(2 * std::atan(tanHalf));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect > 0 ? aspect : 1.0f, nearClip,
                            farClip);
}

ScreenPoint Camera::WorldToScreen(Vec3 world, Vec2 screenSize) const {
    const Transform& t = transform();
    const Vec3 local = glm::conjugate(t.rotation()) * (world - t.position());
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView(Aspect(screenSize))) * 0.5f);
    // The absolute value keeps left on the left behind the camera; the floor avoids dividing by
    // zero on the camera plane.
    const float depth = std::max(std::fabs(local.z), 1e-6f);
    const float ndcX = local.x / (depth * tanHalf * Aspect(screenSize));
    const float ndcY = local.y / (depth * tanHalf);
    ScreenPoint out;
    out.position = {(ndcX + 1) * 0.5f * screenSize.x, (1 - ndcY) * 0.5f * screenSize.y};
    out.depth = local.z;
    out.inFront = local.z > 0;
    return out;
}

ScreenRay Camera::ScreenToRay(Vec2 pixel, Vec2 screenSize) const {
    const Transform& t = transform();
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView(Aspect(screenSize))) * 0.5f);
    const float ndcX = screenSize.x > 0 ? pixel.x / screenSize.x * 2 - 1 : 0;
    const float ndcY = screenSize.y > 0 ? 1 - pixel.y / screenSize.y * 2 : 0;
    // Inverts WorldToScreen at local depth 1.
    const Vec3 local(ndcX * tanHalf * Aspect(screenSize), ndcY * tanHalf, 1);
    return {t.position(), glm::normalize(t.rotation() * local)};
}
