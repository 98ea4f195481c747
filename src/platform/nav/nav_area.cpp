/*
 * Passes a box's open state through to the world's Navigation under its areaId, and works out the
 * box's place in the world from the object's current pose.
 */
#include "platform/nav/nav_area.h"

#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"

void NavArea::Open() { world().GetOrCreate<Navigation>().OpenArea(areaId); }

bool NavArea::isOpen() const { return world().GetOrCreate<Navigation>().IsAreaOpen(areaId); }

NavBox NavArea::worldBox() const {
    const WorldPose pose = WorldPoseOf(transform());
    // Mirrored scales still give positive half extents, since abs runs before halving.
    return {pose.position + pose.rotation * (pose.scale * center), glm::mat3_cast(pose.rotation),
            glm::abs(pose.scale * size) * 0.5f};
}
