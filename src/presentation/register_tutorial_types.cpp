/*
 * Describes the tutorial's marker, indicator and controller to the type registry, so that scene
 * data can fill their fields and name their methods. It goes from the types that are referred to
 * towards the one that refers to them.
 */
#include "presentation/register_tutorial_types.h"

#include "platform/serial/registry.h"
#include "presentation/tutorial_controller.h"
#include "presentation/tutorial_indicator.h"
#include "presentation/tutorial_point.h"

void RegisterTutorialTypes() {
    // Markers first: the controller's fields refer to them.
    RegisterType<TutorialPoint>("TutorialPoint", [](TypeBuilder<TutorialPoint>& t) {
        t.Field("tutorialPointIndex", &TutorialPoint::tutorialPointIndex).AtLeast(0);
        t.Field("findInstantlyNextTutorialPoint", &TutorialPoint::findInstantlyNextTutorialPoint);
        t.Field("saveStep", &TutorialPoint::saveStep);
        t.Field("tutorialView", &TutorialPoint::tutorialView);
    });
    RegisterType<Indicator>("Indicator", [](TypeBuilder<Indicator>& t) {
        // Both distances are held at 0 or above when data sets them; haveMaxDistance is a separate
        // flag, so a maximum of 0 needs no special meaning.
        t.Field("distanceToHide", &Indicator::distanceToHide).AtLeast(0);
        t.Field("maxDistanceToHide", &Indicator::maxDistanceToHide).AtLeast(0);
        t.Field("haveMaxDistance", &Indicator::haveMaxDistance);
        t.Field("indicatorObj", &Indicator::indicatorObj);
        t.Field("target", &Indicator::target);
    });
    RegisterType<TutorialController>("TutorialController", [](TypeBuilder<TutorialController>& t) {
        // The string is the key in scene data and has to keep this spelling; a corrected string
        // would no longer match files already written with it.
        t.Field("tutrialEnabled", &TutorialController::tutrialEnabled);
        t.Field("startTutorialAtStart", &TutorialController::startTutorialAtStart);
        t.Field("allTutorialPoints", &TutorialController::allTutorialPoints);
        t.Field("activeTutorialPoint", &TutorialController::activeTutorialPoint);
        t.Field("activeTutorialIndex", &TutorialController::activeTutorialIndex).Range(0, 12);
        t.Field("handObject", &TutorialController::handObject);
        t.Field("principlesOffice", &TutorialController::principlesOffice);
        // Registered by name so that data can bind to it; a rename has to reach those bindings
        // too.
        t.Method("FindActiveTutorialPoint", &TutorialController::FindActiveTutorialPoint);
        t.Method("OnCompleteTutorialStep", &TutorialController::OnCompleteTutorialStep);
    });
}
