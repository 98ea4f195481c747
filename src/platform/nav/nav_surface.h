// NavSurface: marks a scene as having a navigation mesh and holds the settings it is built with.
// Cost: none per frame; its appearance makes the navigation service build once (~15 ms for a 40 × 30 m
// level).
#pragma once

#include "platform/nav/nav_types.h"
#include "platform/scene/scene.h"

/// One per scene, anywhere in it. The mesh is built from the whole scene's box colliders (see
/// navigation.h) at the first path query or navigation phase after this component is created, and
/// dropped when it is destroyed (a scene unload). Settings changed later apply at the next
/// Navigation::Build().
class NavSurface : public Component, public NavBuildSettings {
protected:
    void OnCreate() override;
    void OnDestroy() override;
};
