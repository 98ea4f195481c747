/*
 * Toggles one camera's priority between livePriority and 0, hiding the listed objects meanwhile.
 */
#include "presentation/overview_camera.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"

void OverviewCamera::Tick() {
    if (!world().GetOrCreate<Input>().WasPressed(Key::F6)) return;
    VirtualCamera* cam = camera.Get();
    // Returns before the flip, so showing_ keeps matching the camera's priority.
    if (!cam) return;
    showing_ = !showing_;
    cam->SetPriority(showing_ ? livePriority : 0);
    for (const Ref<GameObject>& object : hideWhileShowing)
        if (GameObject* o = object.Get()) o->SetActive(!showing_);
}
