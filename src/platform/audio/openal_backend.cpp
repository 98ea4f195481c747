/*
 * Plays clips on an OpenAL device, with voice numbers used as indexes into a list of sources. Open
 * builds the device, context and sources in that order, and the destructor takes them down in
 * reverse. Each call that touches a voice first makes this backend's context current. Buffer turns
 * a clip into an AL buffer for both Prepare and Start, so a prepared clip starts without an
 * upload. AL reports errors through a flag rather than return values, so Check reads it after each
 * group of calls.
 */
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <type_traits>

#include "platform/audio/audio_clip.h"
#include "platform/log.h"

// The header stores source and buffer ids as plain unsigned so that it needs no AL include;
// sources_.data() is handed to AL as ALuint*, which needs the two types to match.
static_assert(std::is_same_v<ALuint, unsigned>);

namespace {
ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string_view device, int voices) {
    // A string_view need not end in a null character, so the name is copied for the C call.
    const std::string name(device);
    ALCdevice* dev = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!dev) return nullptr;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    // Each failure undoes what was already made, context before device, since no object exists yet
    // whose destructor would do it.
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend());
    b->device_ = dev;
    b->context_ = ctx;
    if (const ALCchar* s = alcGetString(dev, ALC_DEVICE_SPECIFIER)) b->deviceName_ = s;
    // Clears any earlier error, so the check inside the loop sees only a failed alGenSources.
    alGetError();
    alDistanceModel(AL_NONE);  // every sound is 2D: no fall-off with distance
    b->sources_.reserve(static_cast<size_t>(voices));
    for (int i = 0; i < voices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;  // the device has fewer sources than asked for
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        b->sources_.push_back(s);
    }
    b->Check("open");
    return b;
}

// Sources go before buffers because AL refuses to delete a buffer still attached to a source. The
// context is released as current before it is destroyed, and the device closes last.
OpenALBackend::~OpenALBackend() {
    MakeCurrent();
    for (ALuint s : sources_) alSourceStop(s);
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

void OpenALBackend::MakeCurrent() const {
    if (alcGetCurrentContext() != Context(context_)) alcMakeContextCurrent(Context(context_));
}

// Reading the error also resets it. Every error found is counted, but only the first is logged, so
// a repeating fault cannot flood the log.
void OpenALBackend::Check(const char* what) {
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR) return;
    if (errors_++ == 0)
        Log::Warning(Format("audio: OpenAL error 0x%x in %s", static_cast<unsigned>(e), what));
}

unsigned OpenALBackend::Buffer(const AudioClip& clip) {
    // Clips are matched by address, not name or content: a clip must stay where it is while the
    // backend uses it, and samples changed after the upload are not heard.
    for (auto& [c, buffer] : buffers_)
        if (c == &clip) return buffer;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), kClipSampleRate);
    Check("upload");
    buffers_.emplace_back(&clip, buffer);
    return buffer;
}

void OpenALBackend::Prepare(const AudioClip& clip) {
    MakeCurrent();
    Buffer(clip);
}

void OpenALBackend::Start(int voice, const AudioClip& clip, float gain, float pitch, bool loop,
                          float offset) {
    MakeCurrent();
    const ALuint s = sources_[static_cast<size_t>(voice)];
    // AL rejects a new AL_BUFFER on a source that is playing or paused, so the voice is stopped
    // first; this also cuts off whatever it was playing.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(Buffer(clip)));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, pitch);
    // Set after the buffer it refers to; on a source that is not playing, AL applies it at the
    // next play.
    if (offset > 0) alSourcef(s, AL_SEC_OFFSET, offset);
    alSourcePlay(s);
    Check("start");
}

void OpenALBackend::Stop(int voice) {
    MakeCurrent();
    alSourceStop(sources_[static_cast<size_t>(voice)]);
    Check("stop");
}

void OpenALBackend::SetGain(int voice, float gain) {
    MakeCurrent();
    alSourcef(sources_[static_cast<size_t>(voice)], AL_GAIN, gain);
    Check("gain");
}

void OpenALBackend::SetPitch(int voice, float pitch) {
    MakeCurrent();
    alSourcef(sources_[static_cast<size_t>(voice)], AL_PITCH, pitch);
    Check("pitch");
}

void OpenALBackend::SetLoop(int voice, bool loop) {
    MakeCurrent();
    alSourcei(sources_[static_cast<size_t>(voice)], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    Check("loop");
}

bool OpenALBackend::Sounding(int voice) const {
    MakeCurrent();
    // Keeps its stopped value if the query fails, so the voice then reads as silent.
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
