// The mixer settings: a volume and a mute switch for music and for effects, and a master volume.
// Cost: a few multiplies per query. The Audio service owns one and pushes every change to the sources
// that are playing.
#pragma once

#include <algorithm>

enum class AudioGroup { Music, Effects };

class AudioMixer {
public:
    void SetVolume(AudioGroup g, float volume) { groups_[Index(g)].volume = std::clamp(volume, 0.0f, 1.0f); }
    void SetMuted(AudioGroup g, bool muted) { groups_[Index(g)].muted = muted; }
    void SetMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

    float volume(AudioGroup g) const { return groups_[Index(g)].volume; }  ///< [0..1]
    bool muted(AudioGroup g) const { return groups_[Index(g)].muted; }
    float masterVolume() const { return master_; }  ///< [0..1]
    /// What a source's own volume is multiplied by. [0..1]
    float Gain(AudioGroup g) const {
        const Group& s = groups_[Index(g)];
        return s.muted ? 0.0f : s.volume * master_;
    }

private:
    struct Group {
        float volume = 1;
        bool muted = false;
    };
    static int Index(AudioGroup g) { return g == AudioGroup::Music ? 0 : 1; }
    Group groups_[2];
    float master_ = 1;
};
