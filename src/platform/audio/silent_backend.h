// The backend with no device: it remembers what each voice was told and outputs nothing. Headless
// runs, tests and machines without a sound device use it.
// Cost: a store per call.
#pragma once

#include <vector>

#include "platform/audio/audio_backend.h"

class SilentBackend final : public AudioBackend {
public:
    struct Voice {
        const AudioClip* clip = nullptr;  ///< the last clip started
        float gain = 0;
        float pitch = 1;
        bool loop = false;
        bool sounding = false;
        int starts = 0;  ///< Start calls so far
    };

    explicit SilentBackend(int voices) : voices_(static_cast<size_t>(voices)) {}

    const char* name() const override { return "silent"; }
    int voiceCount() const override { return static_cast<int>(voices_.size()); }
    void Start(int voice, const AudioClip& clip, float gain, float pitch, bool loop, float) override {
        Voice& v = voices_[static_cast<size_t>(voice)];
        v = {&clip, gain, pitch, loop, true, v.starts + 1};
    }
    void Stop(int voice) override { voices_[static_cast<size_t>(voice)].sounding = false; }
    void SetGain(int voice, float gain) override { voices_[static_cast<size_t>(voice)].gain = gain; }
    void SetPitch(int voice, float pitch) override { voices_[static_cast<size_t>(voice)].pitch = pitch; }
    void SetLoop(int voice, bool loop) override { voices_[static_cast<size_t>(voice)].loop = loop; }
    bool Sounding(int voice) const override { return voices_[static_cast<size_t>(voice)].sounding; }

    const Voice& voice(int i) const { return voices_[static_cast<size_t>(i)]; }

private:
    std::vector<Voice> voices_;
};
