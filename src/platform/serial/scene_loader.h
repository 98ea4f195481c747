// Scene and template files (JSON) into world objects, and the world back out as an inspector dump.
// Cost: load time only; a scene of the school's size loads in a few milliseconds.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class World;

/// assets/scenes/index.json: scene names by build index, layer names by layer number.
struct ProjectSettings {
    std::vector<std::string> scenes;  ///< build index -> scene name (assets/scenes/<name>.json)
    std::vector<std::string> layers;  ///< layer number -> name (at most 32)
};
bool LoadProjectSettings(const std::string& assetsDir, ProjectSettings& out, std::string& error);

/// Makes `world` load scenes from assetsDir/scenes/<name>.json and templates from
/// assetsDir/templates/<name>.json, and sets its scene list and layer names.
void InstallAssetLoaders(World& world, const std::string& assetsDir, const ProjectSettings& settings);

/// Loads one scene file into the world. On failure returns false with a one-line error naming the file,
/// the object path and the field; objects already made by the failed load are destroyed.
bool LoadSceneFile(World& world, const std::string& path, std::string& error);
/// The same from text (tests); `fileName` is used in error messages.
bool LoadSceneText(World& world, const std::string& text, const std::string& fileName, std::string& error);

/// The scene as it stands: every object's path, active flags, world pose and its components' fields.
nlohmann::json DumpWorld(const World& world);
