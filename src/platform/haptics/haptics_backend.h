// Where vibration requests go: the device (browser), the log (desktop) or a list (tests).
// Cost: one virtual call per request.
#pragma once

#include <vector>

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// [ms] Always > 0: the Haptics service drops the rest.
    virtual void Vibrate(int milliseconds) = 0;
};

/// Keeps every request, for tests.
class RecordingHaptics final : public HapticsBackend {
public:
    void Vibrate(int milliseconds) override { calls.push_back(milliseconds); }
    std::vector<int> calls;  ///< [ms] in order
};

/// Desktop: one debug line "vibrate N ms" per request.
class LogHaptics final : public HapticsBackend {
public:
    void Vibrate(int milliseconds) override;
};
