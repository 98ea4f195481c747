// The game's sounds as data: assets/sounds.json holds a recipe per clip, as tones placed in time or as a
// song on a step grid (docs/sounds-format.md). Reading expands both into plain recipes.
// Cost: load time only; well under a millisecond for a file of ~20 clips. Synthesis happens later,
// in the clip library.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/sound_recipe.h"

class World;

/// Reads a sound file's text into recipes, by clip name (sameAs clips last). On failure false with a
/// one-line error naming the file, the clip and the field; `out` is then unchanged. `file` is used in
/// messages.
bool ParseSoundText(const std::string& text, const std::string& file, std::vector<SoundRecipe>& out,
                    std::string& error);
/// The same from a file.
bool LoadSoundFile(const std::string& path, std::vector<SoundRecipe>& out, std::string& error);

/// Gives the world's clip library the recipes of assetsDir/sounds.json. A missing file means a game
/// without sounds (true, nothing loaded); a broken one is an error as above.
bool InstallSounds(World& world, const std::string& assetsDir, std::string& error);
