/*
 * Mixes a recipe's tones in list order and renders them as one clip.
 */
#include "platform/audio/sound_recipe.h"

AudioClip SynthesizeRecipe(const SoundRecipe& recipe) {
    Synth synth(recipe.length, recipe.loop);
    for (const PlacedTone& t : recipe.tones) synth.Add(t.tone, t.at);
    return synth.Finish(recipe.name, recipe.peak);
}
