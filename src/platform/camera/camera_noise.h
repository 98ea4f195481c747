// CameraNoise: a deterministic wobble added to its virtual camera's output (handheld sway, shakes).
// Position and rotation each run three oscillators at fixed, unrelated frequency ratios; each of the six
// channels (right/up/forward offset, pitch/yaw/roll) mixes them with phases drawn from `seed`, so the
// channels move differently. Raise `amplitudeGain` for a moment to shake.
// Cost: per frame six adds; each evaluation (only for cameras being shown) six polynomial sine/cosine
// pairs and about 40 multiplies; nothing at gain 0; nothing allocates.
#pragma once

#include "platform/camera/camera_state.h"
#include "platform/math.h"
#include "platform/scene/component.h"

class CameraNoise : public Component {
public:
    Vec3 positionAmplitude{
        0.05f};  ///< Peak offset along the camera's right, up and forward. [m] [Limit: >= 0]
    Vec3 rotationAmplitude{0.5f};  ///< Peak pitch, yaw and roll. [deg] [Limit: >= 0]
    float frequency = 1;           ///< Base frequency of the wobble. [Hz] [Limit: >= 0]
    float amplitudeGain = 1;       ///< Scales both amplitudes; 0 turns the noise off. [Limit: >= 0]
    float frequencyGain = 1;       ///< Scales the frequency; changing it never jumps the phase. [Limit: >= 0]
    int seed = 0;                  ///< Picks the phases: equal seeds wobble alike.

    void SetAmplitudeGain(float gain) { amplitudeGain = gain; }
    void SetFrequencyGain(float gain) { frequencyGain = gain; }

    /// The offset along the camera's axes [m] and (pitch, yaw, roll) [deg] now, gains included. Each
    /// channel stays within ±amplitude × gain.
    void Evaluate(Vec3& position, Vec3& rotationDegrees) const;
    /// Adds the current noise to a pose; does nothing at gain 0.
    void AddTo(CameraState& state) const;
    /// Moves the oscillators on by `dt` game seconds (its virtual camera calls this every frame).
    void Advance(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshPhases() const;

    double cycles_[6] = {};  // oscillator phases in turns [0, 1): three for position, three for rotation
    // Per channel and oscillator, weight × cos and sin of the channel's phase for `phaseSeed_`; a cache.
    mutable float mixSin_[18] = {};
    mutable float mixCos_[18] = {};
    mutable int phaseSeed_ = 0;
    mutable bool phasesReady_ = false;
};
