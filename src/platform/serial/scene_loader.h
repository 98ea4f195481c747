// Scene and template files (JSON) into world objects, and the world back out as an inspector dump.
// Cost: load time only; a scene of ~100 objects loads in a few milliseconds.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class GameObject;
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

/// Builds the prototype of template `name` from a template file's text under world.templateStore()
/// (inside a holder object named `name`) and returns its root, or null with a one-line error. A world's
/// template loader calls this; World::FindTemplate keeps the result. `fileName` is used in messages.
GameObject* LoadTemplateText(World& world, const std::string& text, const std::string& fileName,
                             const std::string& name, std::string& error);

/// The scene as it stands: {"scene": name, "objects": [...]}, every live scene object in hierarchy order
/// with its path, active flags, world pose, tag, layer and its components' fields (see
/// docs/scene-format.md).
nlohmann::json DumpWorld(const World& world);
/// One object's entry of DumpWorld.
nlohmann::json DumpObject(const GameObject& object);
