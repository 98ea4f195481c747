// The named clips the game plays: the game's sound recipes (from its sound file) plus any clips the game
// adds. A clip is synthesized the first time it is asked for (or all at once by BuildAll at start) and
// kept.
// Cost: Find is a linear scan over ~20 names, no allocation once built; building the game's ~16 clips
// takes ~10 ms on one core here (BuildAll reports it).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/sound_recipe.h"

class ClipLibrary {
public:
    /// The recipes clips are made from. Clips made already stay as they are (handed-out clips stay valid).
    void SetRecipes(std::vector<SoundRecipe> recipes) { recipes_ = std::move(recipes); }
    std::span<const SoundRecipe> recipes() const { return recipes_; }

    /// The clip called `name`, synthesized now if needed; null with one warning per unknown name.
    const AudioClip* Find(std::string_view name);
    /// Adds a clip of the game's own (it wins over a recipe of that name not made yet). False, and
    /// nothing changes, when the name is taken: clips handed out stay valid for the library's lifetime.
    bool Add(AudioClip clip);
    /// Synthesizes every recipe's clip not made yet. Returns the time it took. [ms]
    double BuildAll();
    /// Clips made or added so far, in that order.
    const std::vector<std::unique_ptr<AudioClip>>& clips() const { return clips_; }

private:
    const AudioClip* Cached(std::string_view name) const;
    std::vector<SoundRecipe> recipes_;
    std::vector<std::unique_ptr<AudioClip>> clips_;
    std::vector<std::string> warned_;
};
