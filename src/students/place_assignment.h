// Handing out a room's places by its next-place index, as the entrance and a student's next-room choice
// both do for desks, cafeteria seats and play spots.
// Cost: one index test; no allocation.
#pragma once

#include <vector>

#include "platform/scene/ref.h"
#include "students/room_manager.h"

/// The place at a next-place index, or null when the index names none.
template <class Place>
Place* PlaceAt(const std::vector<Ref<Place>>& places, int index) {
    if (index < 0 || index >= static_cast<int>(places.size())) return nullptr;
    return places[static_cast<size_t>(index)].Get();
}

/// The place at `index` if it is free: it becomes taken and the index moves on while it is below the
/// school capacity (not the number of places). Null, with nothing changed, when the place is taken or
/// the index names none.
template <class Place>
Place* TakePlaceAt(const std::vector<Ref<Place>>& places, int& index) {
    Place* place = PlaceAt(places, index);
    if (!place || place->isTaken) return nullptr;
    place->isTaken = true;
    const RoomManager* registry = RoomManager::instance;
    if (registry && index < registry->maximumRamdeniStudentSheidzlebaShignit) ++index;
    return place;
}
