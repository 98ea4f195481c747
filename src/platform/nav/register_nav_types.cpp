/*
 * Describes navigation's three component types to the reflection registry, each through a lambda
 * that fills in a TypeBuilder with named fields, their limits and, for areas and agents, one
 * callable method. The surface limits bound the mesh settings as a scene loads; the size of the
 * whole grid is checked separately, when the mesh is built.
 */
#include "platform/nav/navigation.h"
#include "platform/serial/registry.h"

void RegisterNavTypes() {
    RegisterType<NavSurface>("NavSurface", [](TypeBuilder<NavSurface>& t) {
        // Kept above zero because Recast divides the floor's extent by the cell size to get its
        // grid.
        t.Field("cellSize", &NavSurface::cellSize).Range(0.01, 10);
        t.Field("cellHeight", &NavSurface::cellHeight).Range(0.01, 10);
        t.Field("agentRadius", &NavSurface::agentRadius).Range(0, 10);
        t.Field("agentHeight", &NavSurface::agentHeight).Above(0).AtMost(100);
        t.Field("agentClimb", &NavSurface::agentClimb).Range(0, 100);
        t.Field("maxSlope", &NavSurface::maxSlope).Range(0, 89);
        t.Field("floorLayers", &NavSurface::floorLayers);
        t.Field("wallLayers", &NavSurface::wallLayers);
        t.Field("includeInactive", &NavSurface::includeInactive);
        t.Field("searchExtents", &NavSurface::searchExtents).Above(0).AtMost(1000);
    });
    RegisterType<NavArea>("NavArea", [](TypeBuilder<NavArea>& t) {
        t.Field("center", &NavArea::center);
        t.Field("size", &NavArea::size).Above(0);
        // Starts at 1 because area 0 is the ground, which is always open. Id 3 marks its polygons
        // with flag 1 << 3 = 8.
        t.Field("areaId", &NavArea::areaId).Range(1, kNavMaxArea);
        t.Method("Open", &NavArea::Open);
    });
    RegisterType<NavAgent>("NavAgent", [](TypeBuilder<NavAgent>& t) {
        t.Field("speed", &NavAgent::speed).AtLeast(0);
        t.Field("acceleration", &NavAgent::acceleration).Above(0);
        t.Field("angularSpeed", &NavAgent::angularSpeed).AtLeast(0);
        t.Field("stoppingDistance", &NavAgent::stoppingDistance).AtLeast(0);
        t.Field("autoBraking", &NavAgent::autoBraking);
        t.Field("updateRotation", &NavAgent::updateRotation);
        t.Field("isStopped", &NavAgent::isStopped);
        t.Method("ResetPath", &NavAgent::ResetPath);
    });
}
