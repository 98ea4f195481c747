// AudioManager: the named sound table and the background music, played through audio sources on the
// game manager's object.
// Cost: a request is a linear name lookup over the table (~20 entries); Wait and Duplicate requests
// start one routine each, Duplicate also one scene object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/ref.h"

class Component;

/// How repeated requests of one entry behave (values stored in scene data).
enum class SoundPlayMode : int {
    Once = 0,       ///< plays at most once per run
    Overwrite = 1,  ///< restarts the entry's own source
    Wait = 2,       ///< queues behind the entry's own source, one play per request
    Duplicate = 3,  ///< a temporary source per request, removed when it ends
};

/// One entry of the sound table.
struct Sound {
    SoundPlayMode soundPlayMode = SoundPlayMode::Overwrite;
    std::string name;  ///< Key of the entry, compared exactly.
    std::string clip;  ///< Clip name in the audio library.
    float volume = 1;  ///< Also the value restored when unmuting. [0..1]
    float pitch = 1;   ///< [Limit: > 0]
    bool loop = false;
    Ref<AudioSource> source;  ///< The entry's own player, made by SetupSources.
    bool onceDone = false;    ///< A Once entry has played.
};

/// Plain data owned by GameManager (its `audioManager`).
struct AudioManager {
    std::vector<Sound> sounds;  ///< Searched in order; the first match wins.

    /// Where the sources live and who owns the routines (the game manager sets itself).
    void SetOwner(Component& owner) { owner_ = Ref<Component>(&owner); }

    /// Gives every entry its own source on the owner's object, then starts the music.
    void SetupSources();
    /// Plays the entry by its mode; a missing name logs "Sound <name> not found!".
    void PlayAudio(std::string_view soundName);
    /// Stops the entry's own source (duplicates and waiting requests go on).
    void StopAudio(std::string_view soundName);
    /// Mutes or unmutes the music entry's source.
    void ToggleMusic();
    /// Mutes or unmutes every entry's own source except the music's.
    void ToggleSounds();

    const std::string& musicName() const { return musicName_; }
    bool soundMuted() const { return SoundMuted; }
    bool musicMuted() const { return MusicMuted; }
    /// The first entry called `name`, or null.
    Sound* Find(std::string_view name);

private:
    std::string musicName_ = "theme";
    bool SoundMuted = false;
    bool MusicMuted = false;
    Ref<Component> owner_;
};
