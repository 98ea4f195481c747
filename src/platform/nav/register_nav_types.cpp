/*
 * Makes the navigation components' settings and a few methods reachable by name through the
 * reflection registry. Each lambda gets a builder for its own type and pairs a string with a
 * member pointer. Renaming a member in C++ does not change its string; the two are kept equal by
 * hand.
 */
#include "platform/nav/navigation.h"
#include "platform/serial/registry.h"

void RegisterNavTypes() {
    RegisterType<NavSurface>("NavSurface", [](TypeBuilder<NavSurface>& t) {
        // These settings are inherited, so each pointer has the type of a NavBuildSettings member,
        // and Field has to accept a base class's member.
        t.Field("cellSize", &NavSurface::cellSize);
        t.Field("cellHeight", &NavSurface::cellHeight);
        t.Field("agentRadius", &NavSurface::agentRadius);
        t.Field("agentHeight", &NavSurface::agentHeight);
        t.Field("agentClimb", &NavSurface::agentClimb);
        t.Field("maxSlope", &NavSurface::maxSlope);
        t.Field("floorLayers", &NavSurface::floorLayers);
        t.Field("wallLayers", &NavSurface::wallLayers);
        t.Field("includeInactive", &NavSurface::includeInactive);
        t.Field("searchExtents", &NavSurface::searchExtents);
    });
    RegisterType<NavArea>("NavArea", [](TypeBuilder<NavArea>& t) {
        t.Field("center", &NavArea::center);
        t.Field("size", &NavArea::size);
        t.Field("areaId", &NavArea::areaId);
        t.Method("Open", &NavArea::Open);
    });
    RegisterType<NavAgent>("NavAgent", [](TypeBuilder<NavAgent>& t) {
        t.Field("speed", &NavAgent::speed);
        t.Field("acceleration", &NavAgent::acceleration);
        t.Field("angularSpeed", &NavAgent::angularSpeed);
        t.Field("stoppingDistance", &NavAgent::stoppingDistance);
        t.Field("autoBraking", &NavAgent::autoBraking);
        t.Field("updateRotation", &NavAgent::updateRotation);
        t.Field("isStopped", &NavAgent::isStopped);
        t.Method("ResetPath", &NavAgent::ResetPath);
    });
}
