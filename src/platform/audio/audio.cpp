/*
 * Keeps the game's own table of voices and mirrors each change to a backend. Play and PlayOneShot
 * look up a clip, get a slot from Acquire and fill it in Begin; Release empties the slot and
 * corrects the counters kept in the owning source. In the Render phase Update moves positions
 * along the game clock, ends finished sounds and sends on settings that differ from the cached
 * ones. The table, not the device, decides what is playing, which lets Open swap backends
 * mid-sound.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/openal_backend.h"
#include "platform/audio/silent_backend.h"
#include "platform/log.h"

namespace {
// A floor above 0 keeps positions advancing, so a non-looping voice still ends: at 0.05 a 1 s clip
// takes 20 s of game time.
float ClampPitch(float pitch) { return std::clamp(pitch, 0.05f, 8.0f); }
}  // namespace

// Starting on the silent backend means backend_ is never null, so no method has to test for it.
Audio::Audio(World& world) : world_(world), backend_(std::make_unique<SilentBackend>(kMaxVoices)) {
    voiceLimit_ = std::min(kMaxVoices, backend_->voiceCount());
    world_.AddPhaseHook(FramePhase::Render, this);
}

// Release writes to the owners' counters, so sources that still hold voices must be alive here.
Audio::~Audio() {
    for (int v = 0; v < kMaxVoices; ++v)
        if (voices_[static_cast<size_t>(v)].owner) Release(v);
}

void Audio::Open(AudioBackendKind kind, std::string_view device) {
    std::unique_ptr<AudioBackend> next;
    if (kind == AudioBackendKind::Auto) {
        next = OpenALBackend::Open(device, kMaxVoices);
        if (!next && !reportedOff_) {
            Log::Info("audio: no sound device, audio is off");
            reportedOff_ = true;
        }
    }
    // Recorded before the fallback below fills `next`, after which the pointer no longer tells the
    // two cases apart.
    deviceOpen_ = next != nullptr;
    if (!next) next = std::make_unique<SilentBackend>(kMaxVoices);
    if (deviceOpen_) {
        const double ms = clips_.BuildAll();
        for (const auto& clip : clips_.clips()) next->Prepare(*clip);
        Log::Debug(
            Format("audio: %s, %zu clips synthesized in %.1f ms", next->name(), clips_.clips().size(), ms));
    }
    // The old backend is silenced while the table still says which voices it was sounding.
    for (int v = 0; v < voiceLimit_; ++v)
        if (voices_[static_cast<size_t>(v)].owner) backend_->Stop(v);
    backend_ = std::move(next);
    voiceLimit_ = std::min(kMaxVoices, backend_->voiceCount());
    for (int v = 0; v < kMaxVoices; ++v) {
        Voice& x = voices_[static_cast<size_t>(v)];
        if (!x.owner) continue;
        if (v >= voiceLimit_) {
            // The new backend never started this voice, so it is not told to stop it. With 16
            // voices, slots 16 to 31 are freed here.
            Release(v, false);
            continue;
        }
        backend_->Start(v, *x.clip, x.gain, x.pitch, x.loop, static_cast<float>(x.position));
    }
}

void Audio::SetVolume(AudioGroup group, float volume) {
    mixer_.SetVolume(group, volume);
    ApplyGains();
}

void Audio::SetMuted(AudioGroup group, bool muted) {
    mixer_.SetMuted(group, muted);
    ApplyGains();
}

void Audio::SetMasterVolume(float volume) {
    mixer_.SetMasterVolume(volume);
    ApplyGains();
}

// The one-shot scale is applied before the mixer and only the product is capped, so a scale above
// 1 can offset a low group volume: 0.5 x 3 = 1.5, times a mixer gain of 0.5, gives 0.75.
float Audio::GainOf(const Voice& v) const {
    const float own = std::clamp(v.owner->volume, 0.0f, 1.0f) * v.scale;
    return std::clamp(own * mixer_.Gain(v.owner->group), 0.0f, 1.0f);
}

void Audio::ApplyGains() {
    for (int v = 0; v < voiceLimit_; ++v) {
        Voice& x = voices_[static_cast<size_t>(v)];
        if (!x.owner) continue;
        const float gain = GainOf(x);
        if (gain == x.gain) continue;
        x.gain = gain;
        backend_->SetGain(v, gain);
    }
}

void Audio::StopAll() {
    for (int v = 0; v < kMaxVoices; ++v)
        if (voices_[static_cast<size_t>(v)].owner) Release(v);
}

int Audio::playingVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.owner != nullptr;
    return n;
}

// Returns a free voice, if need be by releasing a playing one, or -1 when only music and loops are
// left.
int Audio::Acquire() {
    int oldest = -1;
    for (int v = 0; v < voiceLimit_; ++v) {
        const Voice& x = voices_[static_cast<size_t>(v)];
        if (!x.owner) return v;
        // Only non-looping effects may be cut short; one-shots go before clips started by Play.
        if (x.loop || x.owner->group == AudioGroup::Music) continue;
        if (oldest < 0) {
            oldest = v;
            continue;
        }
        const Voice& o = voices_[static_cast<size_t>(oldest)];
        // If just one of the two is a one-shot it is the one to go, otherwise the lower serial.
        // With a Play clip of serial 3 and one-shots 7 and 5, the choice moves from 3 to 7 to 5.
        if (x.oneShot != o.oneShot ? x.oneShot : x.serial < o.serial) oldest = v;
    }
    if (oldest >= 0) Release(oldest);
    return oldest;
}

void Audio::Begin(int v, AudioSource& owner, const AudioClip& clip, float scale, bool oneShot) {
    Voice& x = voices_[static_cast<size_t>(v)];
    // On a restart the source already holds this voice, and counting it again would leave
    // IsPlaying true forever.
    if (!x.owner) {
        x.owner = &owner;
        ++owner.rt_.voices;
    }
    if (!oneShot) owner.rt_.voice = v;
    x.clip = &clip;
    x.position = 0;
    x.lastTime = world_.clock().time;
    x.scale = scale;
    x.oneShot = oneShot;
    x.loop = !oneShot && owner.loop;
    x.pitch = ClampPitch(owner.pitch);
    // GainOf reads owner, scale and the mixer, so owner and scale must be set first.
    x.gain = GainOf(x);
    x.serial = ++serial_;
    backend_->Start(v, clip, x.gain, x.pitch, x.loop, 0);
}

void Audio::Release(int v, bool tellBackend) {
    Voice& x = voices_[static_cast<size_t>(v)];
    if (!x.owner) return;
    if (tellBackend) backend_->Stop(v);
    --x.owner->rt_.voices;
    // Ending a one-shot leaves the source's main voice number alone.
    if (x.owner->rt_.voice == v) x.owner->rt_.voice = -1;
    x = Voice{};
}

void Audio::Play(AudioSource& s) {
    const AudioClip* clip = s.clip.empty() ? nullptr : clips_.Find(s.clip);
    if (!clip || clip->samples.empty()) {
        // An unknown or empty clip ends the previous one, while the source's one-shots play on.
        if (s.rt_.voice >= 0) Release(s.rt_.voice);
        return;
    }
    int v = s.rt_.voice;
    // A restart reuses the source's own voice, so it neither cuts another sound nor gets dropped.
    if (v < 0 && (v = Acquire()) < 0) {
        ++dropped_;
        return;
    }
    Begin(v, s, *clip, 1, false);
}

void Audio::PlayOneShot(AudioSource& s, std::string_view clipName, float volumeScale) {
    const AudioClip* clip = clipName.empty() ? nullptr : clips_.Find(clipName);
    if (!clip || clip->samples.empty()) return;
    const int v = Acquire();
    if (v < 0) {
        ++dropped_;
        return;
    }
    Begin(v, s, *clip, std::max(0.0f, volumeScale), true);
}

void Audio::Stop(AudioSource& s) {
    for (int v = 0; v < kMaxVoices && s.rt_.voices > 0; ++v)
        if (voices_[static_cast<size_t>(v)].owner == &s) Release(v);
}

void Audio::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Render) Update();
}

void Audio::Update() {
    const double now = world_.clock().time;
    for (int v = 0; v < voiceLimit_; ++v) {
        Voice& x = voices_[static_cast<size_t>(v)];
        if (!x.owner) continue;
        // The elapsed time ran at the old pitch, so this comes before the new pitch is read: 0.5 s
        // at pitch 2 adds 1 s.
        x.position += (now - x.lastTime) * x.pitch;
        x.lastTime = now;
        const double length = x.clip->seconds();
        // The small tolerance stops rounding in the summed steps from holding a finished clip for
        // another frame.
        if (x.position >= length - 1e-9) {
            if (!x.loop) {
                Release(v);
                continue;
            }
            // Keeps the overshoot, so 2.3 s into a 2 s loop becomes 0.3 s. Length is above 0
            // because empty clips are refused before Begin.
            x.position = std::fmod(x.position, length);
        }
        const AudioSource& s = *x.owner;
        if (!x.oneShot && x.loop != s.loop) {
            x.loop = s.loop;
            backend_->SetLoop(v, x.loop);
        }
        if (const float pitch = ClampPitch(s.pitch); pitch != x.pitch) {
            x.pitch = pitch;
            backend_->SetPitch(v, pitch);
        }
        if (const float gain = GainOf(x); gain != x.gain) {
            x.gain = gain;
            backend_->SetGain(v, gain);
        }
    }
}

void Audio::OnComponentDestroyed(Component& c) {
    // A source stops in its OnDisable; this covers one that never got there.
    if (auto* s = dynamic_cast<AudioSource*>(&c); s && s->rt_.voices > 0) Stop(*s);
}
