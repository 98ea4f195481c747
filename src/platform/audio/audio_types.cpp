/*
 * Describes AudioSource to the registry by its public settings and three methods; the run-time
 * voice state in rt_ stays unregistered.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_source.h"
#include "platform/serial/registry.h"

void RegisterAudioTypes() {
    RegisterEnum<AudioGroup>("AudioGroup", {{"Music", AudioGroup::Music}, {"Effects", AudioGroup::Effects}});
    RegisterType<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
        t.Field("clip", &AudioSource::clip);
        t.Field("volume", &AudioSource::volume);
        // Zero is excluded because a clip lasts length / pitch game seconds.
        t.Field("pitch", &AudioSource::pitch).Above(0);
        t.Field("loop", &AudioSource::loop);
        t.Field("playOnEnable", &AudioSource::playOnEnable);
        t.Field("group", &AudioSource::group);
        t.Method("Play", &AudioSource::Play);
        t.Method("Stop", &AudioSource::Stop);
        // The cast picks the one-argument overload, since the bare name is ambiguous; calls made
        // this way use a volumeScale of 1.
        t.Method("PlayOneShot",
                 static_cast<void (AudioSource::*)(std::string_view)>(&AudioSource::PlayOneShot));
    });
}
