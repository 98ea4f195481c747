/*
 * Forwards playback calls to the world's Audio service; nothing here writes rt_, it is only read
 * to skip needless calls.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    // Tests the voice count, not rt_.voice, so one-shots still ringing without a main clip are
    // stopped too.
    if (rt_.voices > 0) world().GetOrCreate<Audio>().Stop(*this);
}

void AudioSource::Play() {
    if (isActiveAndEnabled()) world().GetOrCreate<Audio>().Play(*this);
}

void AudioSource::Stop() {
    if (rt_.voices > 0) world().GetOrCreate<Audio>().Stop(*this);
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    if (isActiveAndEnabled()) world().GetOrCreate<Audio>().PlayOneShot(*this, clipName, volumeScale);
}

float AudioSource::playbackTime() const {
    // The service indexes its voice array with this number unchecked, so -1 must be caught here.
    return rt_.voice >= 0 ? world().GetOrCreate<Audio>().PlaybackTime(rt_.voice) : 0.0f;
}

float AudioSource::outputGain() const {
    return rt_.voice >= 0 ? world().GetOrCreate<Audio>().OutputGain(rt_.voice) : 0.0f;
}
