/*
 * Binds the tutorial markers and their controller to the type registry, markers first because the
 * controller refers to them.
 */
#include "core/register_tutorial_types.h"

#include "core/tutorial_controller.h"
#include "core/tutorial_point.h"
#include "platform/serial/registry.h"

void RegisterTutorialTypes() {
    RegisterType<TutorialPoint>("TutorialPoint", [](TypeBuilder<TutorialPoint>& t) {
        // The controller picks the first marker found whose index equals the current step. It
        // stops searching at step 12, so a marker numbered 12 or higher is never selected.
        t.Field("tutorialPointIndex", &TutorialPoint::tutorialPointIndex).AtLeast(0);
        t.Field("findInstantlyNextTutorialPoint", &TutorialPoint::findInstantlyNextTutorialPoint);
        t.Field("saveStep", &TutorialPoint::saveStep);
        t.Field("tutorialView", &TutorialPoint::tutorialView);
    });
    RegisterType<TutorialController>("TutorialController", [](TypeBuilder<TutorialController>& t) {
        t.Field("tutrialEnabled", &TutorialController::tutrialEnabled);
        t.Field("startTutorialAtStart", &TutorialController::startTutorialAtStart);
        // Cleared and refilled by each marker search, so entries set in a scene last only until
        // then.
        t.Field("allTutorialPoints", &TutorialController::allTutorialPoints);
        t.Field("activeTutorialPoint", &TutorialController::activeTutorialPoint);
        // The range includes 12 because that value means the tutorial is over; steps with a marker
        // are 0 to 11.
        t.Field("activeTutorialIndex", &TutorialController::activeTutorialIndex).Range(0, 12);
        t.Field("handObject", &TutorialController::handObject);
        t.Field("principlesOffice", &TutorialController::principlesOffice);
        t.Method("FindActiveTutorialPoint", &TutorialController::FindActiveTutorialPoint);
        t.Method("OnCompleteTutorialStep", &TutorialController::OnCompleteTutorialStep);
    });
}
