// A sound player on a scene object: plays a named clip (once or looping) in the music or effects
// group, plus any number of one-shots on top. It stops when its object is deactivated or destroyed.
// Cost: Play is a name lookup over ~20 clips and a few backend calls; per frame the Audio service
// spends a few ns on each playing voice. No allocation after a clip has been made.
#pragma once

#include <string>
#include <string_view>

#include "platform/audio/audio_mixer.h"
#include "platform/scene/scene.h"

class AudioSource : public Component {
public:
    std::string clip;                        ///< Clip name in the Audio service's library; empty: none.
    float volume = 1;                        ///< [0..1]
    float pitch = 1;                         ///< Speed and pitch factor. [Limit: > 0; used within 0.05..8]
    bool loop = false;                       ///< Play() repeats the clip until Stop.
    bool playOnEnable = true;                ///< Play() whenever the source becomes active and enabled.
    AudioGroup group = AudioGroup::Effects;  ///< Which mixer volume and mute apply.

    /// Plays `clip` from its start (restarting it when it already plays). Nothing happens while the
    /// source is not active and enabled, or when the clip is unknown (the library warns once).
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// The clip or a one-shot still plays, by game time: a clip lasts its length / pitch game seconds.
    bool IsPlaying() const { return rt_.voices > 0; }
    /// Plays `clipName` once on top of whatever plays, at volume × volumeScale. [volumeScale >= 0]
    void PlayOneShot(std::string_view clipName, float volumeScale);
    void PlayOneShot(std::string_view clipName) { PlayOneShot(clipName, 1); }

    /// Seconds into the clip started by Play, in clip time (pitch 2 runs it twice as fast); 0 when
    /// it does not play. [s]
    float playbackTime() const;
    /// The gain the backend was last given for the clip started by Play (volume × group × master);
    /// 0 when it does not play. [0..1]
    float outputGain() const;
    /// The voice the clip started by Play sounds on (the same number in the backend); -1 when none.
    int voice() const { return rt_.voice; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Audio;
    // Run-time state; a copy (instantiate) starts silent.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) : Runtime() {}
        Runtime& operator=(const Runtime&) { return *this; }
        int voice = -1;  // the Audio voice of the clip started by Play
        int voices = 0;  // voices held: that one and one-shots
    };
    Runtime rt_;
};

// Volume and pitch may be changed while playing: the Audio service passes them on in its frame phase
// (Render). Turning loop off lets the current pass finish. A new clip name takes effect at the next
// Play. When every voice is busy, a new sound takes the oldest non-looping effect; music and loops
// are never cut for it, and when nothing can be taken the new sound is dropped.
