// SplashScreenController: waits one second of real time on the splash scene, then loads the game.
// Cost: one routine with one wait.
#pragma once

#include "platform/scene/component.h"

class SplashScreenController : public Component {
public:
    int sceneIndexToLoad = 1;  ///< Build index of the scene loaded after the splash. [Limit: >= 0]

protected:
    void FirstTick() override;
};
