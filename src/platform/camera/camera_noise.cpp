#include "platform/camera/camera_noise.h"

#include <cmath>
#include <cstdint>

#include "platform/camera/virtual_camera.h"
#include "platform/scene/game_object.h"

namespace {

// Ratios far from simple fractions so the sum does not visibly repeat; rotation uses its own set so it
// does not move in step with position. Weights sum to 1, so a channel stays within ±1.
constexpr double kRatio[6] = {1.0, 2.137, 3.719, 0.831, 1.913, 3.173};
constexpr float kWeight[3] = {0.55f, 0.3f, 0.15f};

// A phase in turns [0, 1) from the seed, the channel and the oscillator (splitmix64 finaliser).
float PhaseTurns(int seed, int channel, int oscillator) {
    uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull +
                 static_cast<uint64_t>(channel * 3 + oscillator + 1) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<float>(x >> 40) * (1.0f / 16777216.0f);  // 24 bits
}

// sin and cos of 2π·turns for turns in [0, 1]: short polynomials, cheaper than libm and the same on
// every platform. Error below 1e-6.
void SinCosTurns(float turns, float& s, float& c) {
    const float q = turns * 4;                                         // quarter turns, [0, 4]
    const int quadrant = static_cast<int>(q + 0.5f);                   // nearest quarter
    const float x = (q - static_cast<float>(quadrant)) * 1.57079633f;  // [-π/4, π/4]
    const float x2 = x * x;
    const float sx = x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040))));
    const float cx = 1 + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320))));
    // sin(k·π/2 + x) for k = 0..3 is sin x, cos x, -sin x, -cos x; cos is the same list one step on.
    const float values[4] = {sx, cx, -sx, -cx};
    s = values[quadrant & 3];
    c = values[(quadrant + 1) & 3];
}

}  // namespace

void CameraNoise::RefreshPhases() const {
    if (phasesReady_ && phaseSeed_ == seed) return;
    // sin(a + p) = sin a · cos p + cos a · sin p: the channel phases fold into fixed mixing weights.
    for (int c = 0; c < 6; ++c)
        for (int o = 0; o < 3; ++o) {
            float sp, cp;
            SinCosTurns(PhaseTurns(seed, c, o), sp, cp);
            mixSin_[c * 3 + o] = kWeight[o] * cp;
            mixCos_[c * 3 + o] = kWeight[o] * sp;
        }
    phaseSeed_ = seed;
    phasesReady_ = true;
}

void CameraNoise::Advance(float dt) {
    const double step = static_cast<double>(dt) * frequencyGain * frequency;
    for (int o = 0; o < 6; ++o) {
        cycles_[o] += step * kRatio[o];
        cycles_[o] -= static_cast<double>(static_cast<int64_t>(cycles_[o]));  // stays in [0, 1)
    }
}

void CameraNoise::Evaluate(Vec3& position, Vec3& rotationDegrees) const {
    if (amplitudeGain <= 0) {
        position = rotationDegrees = Vec3(0);
        return;
    }
    RefreshPhases();
    float s[6], c[6];
    for (int o = 0; o < 6; ++o) SinCosTurns(static_cast<float>(cycles_[o]), s[o], c[o]);
    float ch[6];
    for (int k = 0; k < 6; ++k) {
        const int base = k < 3 ? 0 : 3;  // position channels use oscillators 0..2, rotation 3..5
        float sum = 0;
        for (int o = 0; o < 3; ++o)
            sum += s[base + o] * mixSin_[k * 3 + o] + c[base + o] * mixCos_[k * 3 + o];
        ch[k] = sum;
    }
    position = Vec3(ch[0], ch[1], ch[2]) * positionAmplitude * amplitudeGain;
    rotationDegrees = Vec3(ch[3], ch[4], ch[5]) * rotationAmplitude * amplitudeGain;
}

void CameraNoise::AddTo(CameraState& state) const {
    if (amplitudeGain <= 0) return;  // exactly the unshaken pose
    Vec3 offset, angles;
    Evaluate(offset, angles);
    state.position += state.rotation * offset;
    // Small angles: a rotation vector of (pitch, yaw, roll) is as good as Euler angles and cheaper.
    state.rotation = glm::normalize(state.rotation * FromRotationVector(glm::radians(angles)));
}

void CameraNoise::OnEnable() {
    if (auto* cam = GetComponent<VirtualCamera>()) cam->SetNoise(this);
}

void CameraNoise::OnDisable() {
    if (auto* cam = GetComponent<VirtualCamera>()) cam->SetNoise(nullptr);
}
