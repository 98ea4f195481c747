/*
 * Creates the world's Navigation on demand and tells it when a surface comes or goes.
 */
#include "platform/nav/nav_surface.h"

#include "platform/nav/navigation.h"

void NavSurface::OnCreate() { world().GetOrCreate<Navigation>().SurfaceCreated(*this); }
void NavSurface::OnDestroy() { world().GetOrCreate<Navigation>().SurfaceDestroyed(*this); }
