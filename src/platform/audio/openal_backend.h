// The device backend over OpenAL: one AL source per voice (a fixed pool made at open) and one AL
// buffer per clip, uploaded the first time the clip is prepared or started.
// Cost: a handful of AL calls per start or change; nothing per frame. Only AL 1.1 core calls, so the
// same file builds against OpenAL Soft (native) and emscripten's Web Audio OpenAL (-lopenal); the
// only native difference is that the browser keeps the device paused until the first touch or key.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_backend.h"

class OpenALBackend final : public AudioBackend {
public:
    /// Opens `device` (empty: the default device) with up to `voices` sources. Null, with nothing
    /// logged, when no device opens (no sound card, or no such device).
    static std::unique_ptr<OpenALBackend> Open(std::string_view device, int voices);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* name() const override { return "openal"; }
    int voiceCount() const override { return static_cast<int>(sources_.size()); }
    void Prepare(const AudioClip& clip) override;
    void Start(int voice, const AudioClip& clip, float gain, float pitch, bool loop, float offset) override;
    void Stop(int voice) override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    bool Sounding(int voice) const override;

    const std::string& deviceName() const { return deviceName_; }
    /// AL errors seen so far (the first one is also logged as a warning).
    int errorCount() const { return errors_; }
    size_t bufferCount() const { return buffers_.size(); }

private:
    OpenALBackend() = default;
    unsigned Buffer(const AudioClip& clip);
    void MakeCurrent() const;
    void Check(const char* what);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::vector<unsigned> sources_;
    std::vector<std::pair<const AudioClip*, unsigned>> buffers_;
    std::string deviceName_;
    int errors_ = 0;
};

// Several backends may be open at once (tests open more than one world): each makes its own context
// current before it calls AL, since AL calls go to the one current context of the process.
