/*
 * Hands its walls, objects and duration to the shared wall helpers; only lowering also passes
 * ramdenzeChaiwios.
 */
#include "rooms/kedlebis_chamwevi.h"

#include "rooms/room_walls.h"

void KedlebisChamwevi::KedlebisChaweva() {
    rooms::LowerWalls({chasaweviKedlebi, gasaqrobiObjects, chawevisDro}, ramdenzeChaiwios);
}

void KedlebisChamwevi::KedlebisAweva() {
    rooms::RaiseWalls({chasaweviKedlebi, gasaqrobiObjects, chawevisDro});
}
