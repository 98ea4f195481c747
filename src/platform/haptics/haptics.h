// The haptics service: short vibrations for taps and rewards, sent to the platform's backend.
// Cost: one virtual call per request; the log backend formats one line.
#pragma once

#include <memory>

#include "platform/haptics/haptics_backend.h"
#include "platform/scene/world.h"

/// The backend for this platform (desktop: LogHaptics; the browser backend plugs in here).
std::unique_ptr<HapticsBackend> MakePlatformHaptics();

class Haptics : public Service {
public:
    explicit Haptics(World&) : backend_(MakePlatformHaptics()) {}

    /// [ms] Durations <= 0 are ignored.
    void Vibrate(int milliseconds) {
        if (milliseconds > 0) backend_->Vibrate(milliseconds);
    }
    /// Null restores the platform backend.
    void SetBackend(std::unique_ptr<HapticsBackend> backend) {
        backend_ = backend ? std::move(backend) : MakePlatformHaptics();
    }
    HapticsBackend& backend() { return *backend_; }

private:
    std::unique_ptr<HapticsBackend> backend_;
};
