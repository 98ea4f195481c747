/*
 * Ties the scene's mesh to this component's lifetime by notifying the navigation service.
 */
#include "platform/nav/nav_surface.h"

#include "platform/nav/navigation.h"

void NavSurface::OnCreate() { world().Get<Navigation>().SurfaceCreated(*this); }
void NavSurface::OnDestroy() { world().Get<Navigation>().SurfaceDestroyed(*this); }
