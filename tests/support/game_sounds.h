// The game's sound recipes from the repository's assets/sounds.json, for tests that play its clips.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/sound_file.h"

inline std::vector<SoundRecipe> GameSounds() {
    std::vector<SoundRecipe> recipes;
    std::string error;
    EXPECT_TRUE(LoadSoundFile(std::string(SCHOOL_SOURCE_DIR) + "/assets/sounds.json", recipes, error))
        << error;
    return recipes;
}

/// Gives the world's clip library the game's recipes, as the app does at start.
inline void InstallGameSounds(World& world) { world.GetOrCreate<Audio>().clips().SetRecipes(GameSounds()); }
