// The audio service: a fixed pool of voices that audio sources play on, the mixer, the clip library
// and the backend (an OpenAL device, or silence). It starts silent; Open(Auto) asks for a device.
// Cost: per frame (Render phase) a few ns per playing voice and a backend call only for what changed;
// no allocation. Open with a device synthesizes and uploads every recipe's clip (~10 ms here, once).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/clip_library.h"
#include "platform/scene/world.h"

class AudioSource;

enum class AudioBackendKind {
    Auto,    ///< the sound device if one opens, else silent with one info line
    Silent,  ///< no output (headless runs and tests)
};

class Audio : public Service {
public:
    static constexpr int kMaxVoices = 32;  ///< sounds at once (each one AL source)

    explicit Audio(World& world);
    ~Audio() override;

    /// Switches the backend; what plays carries on at its position on the new one. With a device,
    /// every recipe's clip is synthesized and uploaded now, so nothing is made during play.
    /// `device`: an OpenAL device name, empty for the default one.
    void Open(AudioBackendKind kind, std::string_view device = {});
    const char* backendName() const { return backend_->name(); }
    bool deviceOpen() const { return deviceOpen_; }
    AudioBackend& backend() { return *backend_; }
    ClipLibrary& clips() { return clips_; }

    // Mixer changes reach playing sources at once.
    const AudioMixer& mixer() const { return mixer_; }
    void SetVolume(AudioGroup group, float volume);  ///< [0..1]
    void SetMuted(AudioGroup group, bool muted);
    void SetMasterVolume(float volume);  ///< [0..1]

    /// Stops every voice of every source.
    void StopAll();
    int playingVoices() const;
    /// Sounds not played because every voice was busy with music or loops.
    int droppedSounds() const { return dropped_; }

    void RunPhase(FramePhase phase) override;
    /// Advances every voice to the world's game time, ends finished ones and passes on changed
    /// volumes, pitches and loop flags. RunPhase calls it in the Render phase.
    void Update();
    void OnComponentDestroyed(Component& c) override;

private:
    friend class AudioSource;
    struct Voice {
        AudioSource* owner = nullptr;  // null: free
        const AudioClip* clip = nullptr;
        double position = 0;  // clip seconds played [s]
        double lastTime = 0;  // game time the position was last advanced to [s]
        float scale = 1;      // one-shot volume scale
        float gain = 0;       // as last sent to the backend
        float pitch = 1;      // as last sent to the backend
        bool loop = false;
        bool oneShot = false;
        uint32_t serial = 0;  // start order: the oldest is taken first when all are busy
    };

    void Play(AudioSource& s);
    void PlayOneShot(AudioSource& s, std::string_view clipName, float volumeScale);
    void Stop(AudioSource& s);
    float PlaybackTime(int voice) const {
        return static_cast<float>(voices_[static_cast<size_t>(voice)].position);
    }
    float OutputGain(int voice) const { return voices_[static_cast<size_t>(voice)].gain; }

    int Acquire();
    void Begin(int v, AudioSource& owner, const AudioClip& clip, float scale, bool oneShot);
    void Release(int v, bool tellBackend = true);
    float GainOf(const Voice& v) const;
    void ApplyGains();

    World& world_;
    ClipLibrary clips_;  // before backend_: a device keeps buffers keyed by clip
    AudioMixer mixer_;
    std::array<Voice, kMaxVoices> voices_{};
    std::unique_ptr<AudioBackend> backend_;
    int voiceLimit_ = 0;  // voices the backend can sound
    uint32_t serial_ = 0;
    int dropped_ = 0;
    bool deviceOpen_ = false;
    bool reportedOff_ = false;
};

// Why the Render phase: it runs last, so volume, pitch and loop changes made anywhere in the frame
// (ticks, routines, tweens, destroys) reach the device in that same frame. Play and Stop act at once.
// A clip started at game time T (the frame's clock) ends in the first Render phase whose clock has
// reached T + length / pitch.
