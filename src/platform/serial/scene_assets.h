// Per-world state of the scene loader: templates being loaded, why the last template load failed, and
// where the files of base scenes are read from.
// Cost: none per frame (a service with no phases).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/world.h"

class SceneAssets : public Service {
public:
    explicit SceneAssets(World&) {}

    std::string lastTemplateError;    ///< why the last template load failed (read and cleared by the loader)
    std::string lastTemplateMissing;  ///< the file a template loader looked for and did not find
    int loadDepth = 0;                ///< scene and template loads in progress (nested loads count)
    /// Reads scene `name`'s file for a scene that extends it: false when there is no such file; `file` is
    /// the path either way. Set by InstallAssetLoaders.
    std::function<bool(const std::string& name, std::string& text, std::string& file)> readScene;

    /// A template whose file is being loaded; its root exists once the object tree is built.
    struct Loading {
        std::string name;
        Ref<GameObject> root;
    };
    std::vector<Loading> loading;

    Loading* FindLoading(const std::string& name) {
        for (Loading& l : loading)
            if (l.name == name) return &l;
        return nullptr;
    }
};
