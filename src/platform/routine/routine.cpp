// The routine members of Component (declared in scene/component.h) live here, with the scheduler.
#include "platform/routine/routine.h"

#include "platform/routine/routine_scheduler.h"

RoutineHandle Component::StartRoutine(Routine routine) {
    return world().GetOrCreate<RoutineScheduler>().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (RoutineScheduler* s = RoutineScheduler::Of(handle)) s->Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() { world().GetOrCreate<RoutineScheduler>().StopAll(*this); }
