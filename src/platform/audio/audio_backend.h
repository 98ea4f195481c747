// Where sounds go: a device (OpenAL) or nowhere (the silent backend). The Audio service keeps the
// game's view of every voice (what plays, for how long, at which gain); a backend only mirrors it.
// Cost: one virtual call per change; nothing is called per frame for a voice that does not change.
#pragma once

struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// Voices 0 .. voiceCount()-1 can sound at once (a device may give fewer than asked for).
    virtual int voiceCount() const = 0;
    /// Makes `clip` ready to start without delay (a device uploads it once). Clips outlive the backend.
    virtual void Prepare(const AudioClip&) {}
    /// Starts `clip` on `voice` from `offset` seconds into it, replacing what the voice played.
    /// [gain 0..1] [pitch > 0] [offset s]
    virtual void Start(int voice, const AudioClip& clip, float gain, float pitch, bool loop,
                       float offset) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    /// The backend still sounds this voice (the device may end a clip a little before or after the
    /// game's clock does; the game's clock decides what counts as playing).
    virtual bool Sounding(int voice) const = 0;
};
