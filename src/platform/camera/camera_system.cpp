/*
 * Keeps the enabled camera components of one world and drives them once per frame. The constructor
 * hooks the service into LateTick, and RunPhase does the work there.
 */
#include "platform/camera/camera_system.h"

#include "platform/camera/live_camera_selector.h"
#include "platform/camera/virtual_camera.h"

CameraSystem::CameraSystem(World& world) : world_(world) {
    cameras_.reserve(4);
    virtualCameras_.reserve(32);
    selectors_.reserve(4);
    world.AddPhaseHook(FramePhase::LateTick, this);
}

VirtualCamera* CameraSystem::SelectLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : virtualCameras_) {
        // Sequence numbers break priority ties, so the result doesn't depend on list order.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->prioritySequence() > best->prioritySequence()))
            best = c;
    }
    return best;
}

bool CameraSystem::IsLive(const VirtualCamera& cam) const {
    for (LiveCameraSelector* b : selectors_)
        if (b->liveCamera() == &cam) return true;
    return false;
}

void CameraSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::LateTick) return;
    const float dt = world_.clock().deltaTime;
    // States must be updated before the selectors run, or they would write last frame's poses.
    for (VirtualCamera* c : virtualCameras_) c->UpdateState(dt);
    for (LiveCameraSelector* b : selectors_) b->UpdateLive(dt);
}
