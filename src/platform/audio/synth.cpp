/*
 * Sums tones into a mix of floats and turns that mix into 16-bit samples. The constructor fixes
 * the mix's length, each Add renders one tone into it sample by sample, and Finish scales the
 * result to the wanted peak without changing the mix. The noise state carries over from one Add to
 * the next, so a noise tone sounds different depending on the noise added before it.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318530718f;

// sin(2π·phase) for phase in [0, 1), within 0.1 %: std::sin would be most of the synthesis time.
float FastSine(float phase) {
    // Moves the phase to -0.5..0.5, draws a parabola through it and then corrects its shape. At
    // phase 0.25, y is 2 - 1 = 1 and the correction is 0, so the peak is exactly 1.
    const float z = phase < 0.5f ? phase : phase - 1.0f;
    const float y = 8.0f * z - 16.0f * z * std::fabs(z);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

// Softens the jump of a square or saw edge over two samples, so high notes do not alias into hiss.
float PolyBlep(float t, float dt) {
    // `t` is the phase since the edge and `dt` the phase per sample. At t = 0 the result is -1,
    // which puts a saw at -1 + 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// One-pole coefficient for a corner at `hz` (w / (1 + w) is close to 1 - e^-w and needs no exp).
float OnePole(float hz) {
    // The result stays below 1 for any positive `hz`, so the filter moves towards its input and
    // never overshoots it.
    const float w = kTwoPi * hz / kClipSampleRate;
    return w / (1.0f + w);
}

}  // namespace

float NoteHz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

// The mix has at least one sample, so taking an index modulo its size is valid. Seed 0 is replaced
// because the shifts and xors of the noise would stay at 0 forever.
Synth::Synth(float seconds, bool wrap, uint32_t seed)
    : mix_(static_cast<size_t>(std::max(1L, std::lround(std::max(0.0f, seconds) * kClipSampleRate))), 0.0f),
      wrap_(wrap),
      noise_(seed ? seed : 1u) {}

void Synth::Add(const Tone& t, float at) {
    constexpr float sr = kClipSampleRate;
    const long size = static_cast<long>(mix_.size());
    const long start = std::lround(std::max(0.0f, at) * sr);
    if (!wrap_ && start >= size) return;
    const long total = std::max(1L, std::lround(t.length() * sr));
    const float hold = std::max(0.0f, t.seconds) * sr;
    // Reciprocals up front: divisions in the sample loop would cost more than the oscillators.
    const float attack = std::max(1.0f, t.envelope.attack * sr), invAttack = 1.0f / attack;
    const float invDecay = 1.0f / std::max(1.0f, t.envelope.decay * sr);
    const float invRelease = 1.0f / std::max(1.0f, t.envelope.release * sr);
    const float sustain = std::clamp(t.envelope.sustain, 0.0f, 1.0f);
    // Rises linearly, then falls along a square curve to the sustain level. With sustain 0.5,
    // halfway through the decay x is 0.5 and the level 0.5 + 0.5 * 0.25 = 0.625.
    auto held = [&](float i) {
        if (i < attack) return i * invAttack;
        const float x = 1.0f - (i - attack) * invDecay;
        return x > 0 ? sustain + (1.0f - sustain) * x * x : sustain;
    };
    // The release starts from the level actually reached, so a tone shorter than its attack does
    // not jump.
    const float levelAtRelease = held(hold);
    const float hz0 = std::max(1.0f, t.hz);
    // The factor per sample whose product over `total` samples leads from the start to the end
    // pitch, an even slide in musical steps. Without an end pitch it is 1.
    const float pitchStep = t.endHz > 0 ? std::pow(t.endHz / hz0, 1.0f / static_cast<float>(total)) : 1.0f;
    const float cut0 = std::max(1.0f, t.cutoffHz);
    const float cutStep =
        t.endCutoffHz > 0 ? std::pow(t.endCutoffHz / cut0, 1.0f / static_cast<float>(total)) : 1.0f;
    const float duty = std::clamp(t.duty, 0.05f, 0.95f);
    const float volume = std::clamp(t.volume, 0.0f, 1.0f);
    const float tremoloStep = t.tremoloHz / sr;
    const float tremoloDepth = std::clamp(t.tremoloDepth, 0.0f, 1.0f);

    const bool sweep = cutStep != 1.0f;
    // g2 belongs to a second low-pass at half the corner; the bandpass is the difference between
    // the two.
    float g = OnePole(cut0), g2 = OnePole(cut0 * 0.5f);
    // The tremolo starts at the top of its sine, where the gain is lowest: 1 - depth.
    float hz = hz0, cutoff = cut0, phase = 0, tremoloPhase = 0.25f, low = 0, low2 = 0;
    auto envelopeAt = [&](float i) {
        if (i < hold) return held(i);
        const float x = 1.0f - std::min(1.0f, (i - hold) * invRelease);
        return levelAtRelease * x * x;
    };
    // The envelope is exact every kBlock samples and a straight line between (0.7 ms: inaudible).
    constexpr long kBlock = 16;
    long index = start % size;
    bool ended = false;
    for (long block = 0; block < total && !ended; block += kBlock) {
        const long n = std::min(kBlock, total - block);
        float env = envelopeAt(static_cast<float>(block));
        const float envStep = (envelopeAt(static_cast<float>(block + n)) - env) / static_cast<float>(n);
        for (long j = 0; j < n; ++j, env += envStep) {
            const float dt = hz * (1.0f / sr);
            float v = 0;
            switch (t.wave) {
                case Wave::Sine:
                    v = FastSine(phase);
                    break;
                case Wave::Square: {
                    v = phase < duty ? 1.0f : -1.0f;
                    v += PolyBlep(phase, dt);
                    // The phase since the falling edge: at phase == duty it is 1 and wraps to 0.
                    float shifted = phase + 1.0f - duty;
                    if (shifted >= 1.0f) shifted -= 1.0f;
                    v -= PolyBlep(shifted, dt);
                    break;
                }
                case Wave::Triangle:
                    v = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                    break;
                case Wave::Saw:
                    v = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                    break;
                case Wave::Noise:
                    noise_ ^= noise_ << 13;
                    noise_ ^= noise_ >> 17;
                    noise_ ^= noise_ << 5;
                    // Read as signed and divided by 2^31, the state gives values in about -1..1.
                    v = static_cast<float>(static_cast<int32_t>(noise_)) * (1.0f / 2147483648.0f);
                    break;
            }
            if (t.filter != Filter::None) {
                if (sweep) {
                    cutoff *= cutStep;
                    g = OnePole(cutoff);
                    if (t.filter == Filter::Bandpass) g2 = OnePole(cutoff * 0.5f);
                }
                low += g * (v - low);
                switch (t.filter) {
                    case Filter::Lowpass:
                        v = low;
                        break;
                    case Filter::Highpass:
                        v -= low;
                        break;
                    case Filter::Bandpass:
                        low2 += g2 * (low - low2);
                        v = low - low2;
                        break;
                    case Filter::None:
                        break;
                }
            }
            if (tremoloDepth > 0) {
                v *= 1.0f - tremoloDepth * 0.5f * (1.0f + FastSine(tremoloPhase));
                tremoloPhase += tremoloStep;
                if (tremoloPhase >= 1.0f) tremoloPhase -= 1.0f;
            }
            mix_[static_cast<size_t>(index)] += v * env * volume;
            // Past the end a wrapping mix goes on at its start. Otherwise the tone stops, and
            // `ended` is needed because break leaves only the inner loop.
            if (++index == size) {
                if (!wrap_) {
                    ended = true;
                    break;
                }
                index = 0;
            }
            phase += dt;
            if (phase >= 1.0f) phase -= 1.0f;
            hz *= pitchStep;
        }
    }
}

AudioClip Synth::Finish(std::string name, float peak) const {
    float loudest = 0;
    for (float s : mix_) loudest = std::max(loudest, std::fabs(s));
    // A silent mix gets scale 0, which avoids dividing by zero.
    const float scale = loudest > 0 ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest : 0.0f;
    AudioClip clip;
    clip.name = std::move(name);
    clip.loopable = wrap_;
    clip.samples.resize(mix_.size());
    for (size_t i = 0; i < mix_.size(); ++i)
        clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i] * scale, -32767.0f, 32767.0f)));
    return clip;
}
