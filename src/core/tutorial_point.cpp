/*
 * Hides a marker's view on enable, until the controller shows it.
 */
#include "core/tutorial_point.h"

void TutorialPoint::OnEnable() { SetViewShown(false); }

void TutorialPoint::SetViewShown(bool shown) {
    if (GameObject* view = tutorialView.Get()) view->SetActive(shown);
}
