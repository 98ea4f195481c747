/*
 * Plays named sounds through audio sources on the owner's object. SetOwner has to come first, then
 * SetupSources, which makes one source per table entry and starts the music; before that PlayAudio
 * finds no source and logs a warning. PlayAudio acts by the entry's mode: Once and Overwrite play
 * its source directly, while Wait and Duplicate start a routine on the owner that watches a source
 * fall silent. The mute switches change source volume and do not stop playback.
 */
#include "feedback/audio_manager.h"

#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace {
void WarnMissing(std::string_view name) {
    std::string line = "Sound ";
    line.append(name);
    line += " not found!";
    Log::Warning(line);
}

std::unique_ptr<AudioSource> MakeSource(const Sound& s, AudioGroup group) {
    auto source = std::make_unique<AudioSource>();
    source->clip = s.clip;
    source->volume = s.volume;
    source->pitch = s.pitch;
    source->loop = s.loop;
    // Adding the component must make no sound by itself; PlayAudio decides when a source starts.
    source->playOnEnable = false;
    source->group = group;
    return source;
}

bool Playing(const Ref<AudioSource>& source) {
    const AudioSource* s = source.Get();
    return s && s->IsPlaying();
}

// Every waiting request checks once per frame; the first to find the source silent plays it.
Routine PlayWhenSilent(Ref<AudioSource> source) {
    co_await WaitWhile([source] { return Playing(source); });
    // Resolved again after the wait, since the source may have been destroyed in the meantime.
    if (AudioSource* s = source.Get()) s->Play();
}

Routine RemoveWhenSilent(Ref<AudioSource> source) {
    co_await WaitWhile([source] { return Playing(source); });
    if (AudioSource* s = source.Get()) s->world().Destroy(&s->gameObject());
}
}  // namespace

Sound* AudioManager::Find(std::string_view name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::SetupSources() {
    Component* owner = owner_.Get();
    if (!owner) {
        Log::Warning("AudioManager has no owner; no sound sources made");
        return;
    }
    for (Sound& s : sounds) {
        const AudioGroup group = s.name == musicName_ ? AudioGroup::Music : AudioGroup::Effects;
        Component* added = owner->gameObject().AddComponent(MakeSource(s, group));
        s.source = Ref<AudioSource>(static_cast<AudioSource*>(added));
    }
    // Comes after the loop because PlayAudio needs the entry's source to exist.
    PlayAudio(musicName_);
}

void AudioManager::PlayAudio(std::string_view soundName) {
    Sound* s = Find(soundName);
    if (!s) {
        WarnMissing(soundName);
        return;
    }
    AudioSource* source = s->source.Get();
    Component* owner = owner_.Get();
    if (!source || !owner) {
        Log::Warning(Format("Sound %s has no source yet", s->name.c_str()));
        return;
    }
    switch (s->soundPlayMode) {
        case SoundPlayMode::Once:
            if (s->onceDone) return;
            // Set after the source check above, so a request that came too early does not use up
            // the single play.
            s->onceDone = true;
            source->Play();
            return;
        case SoundPlayMode::Overwrite:
            source->Play();
            return;
        case SoundPlayMode::Wait:
            owner->StartRoutine(PlayWhenSilent(s->source));
            return;
        case SoundPlayMode::Duplicate: {
            // Its own object, so overlapping plays never cut each other; removed when it falls silent.
            GameObject* go = owner->world().CreateObject("Sound " + s->name);
            auto* copy = static_cast<AudioSource*>(go->AddComponent(MakeSource(*s, source->group)));
            copy->Play();
            // Started after Play: a routine that found the copy still silent would destroy its
            // object at once.
            owner->StartRoutine(RemoveWhenSilent(Ref<AudioSource>(copy)));
            return;
        }
    }
}

void AudioManager::StopAudio(std::string_view soundName) {
    Sound* s = Find(soundName);
    if (!s) {
        WarnMissing(soundName);
        return;
    }
    if (AudioSource* source = s->source.Get()) source->Stop();
}

void AudioManager::ToggleMusic() {
    Sound* music = Find(musicName_);
    if (!music) {
        WarnMissing(musicName_);
        return;
    }
    MusicMuted = !MusicMuted;
    // A music entry with volume 0.6 goes to 0 and back to 0.6, since the table keeps the original
    // value.
    if (AudioSource* source = music->source.Get()) source->volume = MusicMuted ? 0.0f : music->volume;
}

void AudioManager::ToggleSounds() {
    SoundMuted = !SoundMuted;
    for (Sound& s : sounds) {
        if (s.name == musicName_) continue;
        if (AudioSource* source = s.source.Get()) source->volume = SoundMuted ? 0.0f : s.volume;
    }
}
