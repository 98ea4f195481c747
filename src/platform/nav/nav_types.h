// Navigation value types: build settings, build input boxes and path query results.
// Cost: plain data; nothing here runs per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/layer_mask.h"
#include "platform/math.h"

/// How a path query ended.
enum class NavPathStatus : int {
    Full,     ///< The path reaches the destination (or the mesh point nearest to it).
    Partial,  ///< The destination cannot be reached (walled off, or in a closed area); points lead to the
              ///< reachable point closest to it.
    None,     ///< No mesh, or no mesh point within the search box of the start or the destination.
};

/// Area 0 is ordinary ground and always open; areas 1..kNavMaxArea are regions that start closed.
inline constexpr int kNavMaxArea = 15;

/// Recast settings. Distances are in metres; the builder turns them into whole voxel counts. The upper
/// limits keep those counts within what Recast handles; the grid itself is bounded too (NavMesh).
struct NavBuildSettings {
    float cellSize = 0.2f;     ///< Horizontal voxel edge. [m] [Limit: 0.01..10]
    float cellHeight = 0.1f;   ///< Vertical voxel edge; paths' heights are this exact. [m] [Limit: 0.01..10]
    float agentRadius = 0.3f;  ///< Clearance kept from walls and ledges. [m] [Limit: 0..10]
    float agentHeight = 1.6f;  ///< Headroom an agent needs. [m] [Limit: (0, 100]]
    float agentClimb = 0.3f;   ///< Highest step an agent walks up. [m] [Limit: 0..100]
    float maxSlope = 45.0f;    ///< Steepest walkable surface. [deg] [Limit: 0..89]
    LayerMask floorLayers{0xffffffffu};  ///< Box colliders on these layers are walked on (by slope).
    LayerMask wallLayers{0};             ///< Box colliders on these layers block and are never walked on.
    bool includeInactive = true;         ///< Build from inactive objects too (rooms that are shown later).
    Vec3 searchExtents{2, 2, 2};  ///< Half size of the box searched for the mesh point nearest to a start
                                  ///< or destination. [m] [Limit: (0, 1000] each]
};

/// An oriented box in world space.
struct NavBox {
    Vec3 center{0};
    glm::mat3 rotation{1};  ///< Columns are the box's unit axes.
    Vec3 halfExtents{0};    ///< [m]
};

/// What Recast builds from: solid boxes to walk on, boxes that block, and boxes marking closed areas.
struct NavBuildInput {
    struct Area {
        NavBox box;
        int id = 1;  ///< [Limit: 1..kNavMaxArea]
    };
    std::vector<NavBox> floors;
    std::vector<NavBox> walls;
    std::vector<Area> areas;
};

/// Polygon flag of an area: a polygon passes the query filter when its area's bit is included.
constexpr uint16_t NavAreaFlag(int area) { return static_cast<uint16_t>(1u << area); }
