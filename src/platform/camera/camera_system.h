// The camera service: knows the enabled cameras, virtual cameras and selectors, hands out the priority
// sequence numbers, and in the LateTick phase (after every component's LateTick) updates each virtual
// camera and then lets each selector pick the live one and write the main camera.
// Cost: per frame O(virtual cameras + selectors × virtual cameras) with no allocation (lists change only
// when something is enabled or disabled).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/world.h"

class Camera;
class LiveCameraSelector;
class VirtualCamera;

class CameraSystem : public Service {
public:
    explicit CameraSystem(World& world);

    /// A number larger than any handed out before (per world). Setting a priority takes one.
    uint64_t NextSequence() { return ++sequence_; }

    /// The enabled virtual camera with the highest priority; at equal priority the one whose priority
    /// was set (or that was enabled) most recently. Null when none is enabled.
    VirtualCamera* SelectLive() const;
    /// True when some selector has `cam` live.
    bool IsLive(const VirtualCamera& cam) const;
    Camera* mainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
    const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }

    void Add(Camera& c) { Insert(cameras_, &c); }
    void Remove(Camera& c) { Erase(cameras_, &c); }
    void Add(VirtualCamera& c) { Insert(virtualCameras_, &c); }
    void Remove(VirtualCamera& c) { Erase(virtualCameras_, &c); }
    void Add(LiveCameraSelector& b) { Insert(selectors_, &b); }
    void Remove(LiveCameraSelector& b) { Erase(selectors_, &b); }

    void RunPhase(FramePhase phase) override;

private:
    template <class T>
    static void Insert(std::vector<T*>& list, T* item) {
        for (T* x : list)
            if (x == item) return;
        list.push_back(item);
    }
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<long>(i));  // keeps order: Main() is the earliest
                return;
            }
    }

    World& world_;
    std::vector<Camera*> cameras_;
    std::vector<VirtualCamera*> virtualCameras_;
    std::vector<LiveCameraSelector*> selectors_;
    uint64_t sequence_ = 0;
};
