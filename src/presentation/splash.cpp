/*
 * Starts a routine on the first tick; its wait uses real time, so a changed game speed cannot
 * stretch it.
 */
#include "presentation/splash.h"

#include "platform/routine/routine.h"
#include "platform/scene/world.h"

namespace {
Routine LoadAfterASecond(SplashScreenController& splash, int sceneIndex) {
    co_await WaitRealtime(1.0f);
    splash.world().LoadScene(sceneIndex);
}
}  // namespace

void SplashScreenController::FirstTick() { StartRoutine(LoadAfterASecond(*this, sceneIndexToLoad)); }
