// A sound as data: tones of the synth placed in time in a mix of a given length. The sound file
// (sound_file.h) reads recipes; the clip library synthesizes each the first time it is asked for.
// Cost: ~40 bytes per tone; synthesis is a few ns per sample per tone (0.01-1 ms per effect, ~7 ms for
// a 16 s theme of ~300 tones on one core here).
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"

/// One tone of a recipe and when it starts.
struct PlacedTone {
    Tone tone;
    float at = 0;  ///< Start in the mix. [s] [Limit: >= 0]
};

struct SoundRecipe {
    std::string name;
    float length = 0;   ///< Length of the mix, so of the clip. [s] [Limit: > 0]
    bool loop = false;  ///< A wrapping mix: notes running past the end go on at the start (seamless loop).
    float peak = 0.8f;  ///< The clip is scaled so its loudest sample is this fraction of full scale. [0..1]
    std::vector<PlacedTone> tones;  ///< In the order they are mixed: the synth's noise depends on it.
};

/// The recipe's clip, named after it.
AudioClip SynthesizeRecipe(const SoundRecipe& recipe);
