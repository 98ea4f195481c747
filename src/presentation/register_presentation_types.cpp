/*
 * Describes the splash, frame counter, panel scaling and overview camera to the type registry,
 * with their settable fields and limits. Run-time state such as showing_ and fps_ is left out.
 */
#include "presentation/register_presentation_types.h"

#include "platform/anim/animator.h"
#include "platform/serial/registry.h"
#include "presentation/frame_counter.h"
#include "presentation/overview_camera.h"
#include "presentation/panel_pose.h"
#include "presentation/splash.h"

void RegisterPresentationTypes() {
    RegisterType<SplashScreenController>(
        "SplashScreenController", [](TypeBuilder<SplashScreenController>& t) {
            t.Field("sceneIndexToLoad", &SplashScreenController::sceneIndexToLoad).AtLeast(0);
        });
    RegisterType<FPSCounter>("FPSCounter", [](TypeBuilder<FPSCounter>& t) {
        t.Field("displayFPS", &FPSCounter::displayFPS);
        t.Field("FPSDisplayTxt", &FPSCounter::FPSDisplayTxt);
        t.Field("clampFps", &FPSCounter::clampFps);
        t.Field("fpsCount", &FPSCounter::fpsCount).Above(0);
        t.Method("SetUpFPSCounter", &FPSCounter::SetUpFPSCounter);
    });
    // The field may stay unset: LateTick then looks for an Animator on the same object.
    RegisterType<PanelPose>("PanelPose",
                            [](TypeBuilder<PanelPose>& t) { t.Field("animator", &PanelPose::animator); });
    RegisterType<OverviewCamera>("OverviewCamera", [](TypeBuilder<OverviewCamera>& t) {
        t.Field("camera", &OverviewCamera::camera);
        // Strictly above 1, so 2 is the lowest value within the limit and the overview outranks
        // the game's priorities 0 and 1 while shown.
        t.Field("livePriority", &OverviewCamera::livePriority).Above(1);
        t.Field("hideWhileShowing", &OverviewCamera::hideWhileShowing);
    });
}
