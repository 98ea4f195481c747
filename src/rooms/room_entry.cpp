// RoomController's walls and entry: the operations the entry and exit zones at a room's doors call.
// An entry zone lowers the walls once (the entry latch) and raises them when left; while the player
// stands in the exit zone (the exit latch), the entry zone does neither. docs/school.md shows the zones.
#include <string>

#include "core/logging.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "player/stacker.h"
#include "rooms/dasalagebeli.h"
#include "rooms/room_controller.h"
#include "rooms/room_helpers.h"
#include "rooms/room_walls.h"

namespace {
constexpr float kBookJumpPower = 3;  // [m]
constexpr float kBookJumpSeconds = 0.2f;
}  // namespace

void RoomController::KedlebisChaweva() {
    const bool wereDown = kedlebiChaweulia;
    kedlebiChaweulia = !wereDown;
    const rooms::WallSet walls{chasaweviKedlebi, gasaqrobiObjects, chawevisDro};
    if (wereDown)
        rooms::RaiseWalls(walls);
    else
        rooms::LowerWalls(walls, ramdenzeChaiwios);
}

void RoomController::OnPlayerEnteredHospital() {
    if (hasMagidas && canGaredanChawevaKedlis) ReturnBooksToShelf();
    if (exited || entered) return;
    entered = true;
    rooms::LowerWalls({chasaweviKedlebi, gasaqrobiObjects, chawevisDro}, ramdenzeChaiwios);
}

void RoomController::TriggerExitOn_Enter() {
    if (!exited) rooms::RaiseWalls({chasaweviKedlebi, gasaqrobiObjects, chawevisDro});
    entered = false;
}

void RoomController::OnPlayerExitedHospital() { exited = true; }

void RoomController::TriggerExitOn_Exit() { exited = false; }

void RoomController::CheckIfPlayerHasToiletPaperInHand() { rooms::DiscardPlayerToiletPaper(); }

void RoomController::ReturnBooksToShelf() {
    const PlayerController* player = PlayerController::instance;
    const Stacker* stack = player ? player->stacker.Get() : nullptr;
    const Transform* holder = stack ? stack->collector.Get() : nullptr;
    const Dasalagebeli* shelf = bookshelf.Get();
    if (!holder || !shelf) return;
    const Vec3 to = shelf->transform().position();
    TweenManager& tweens = Tweens(world());
    const int count = holder->childCount();
    for (int i = 0; i < count; ++i) {
        Logging::Log(std::to_string(i) + "childcount : " + std::to_string(count));
        Transform* book = holder->GetChild(i);
        // The book stays on the player's stack while it flies and is gone when it lands.
        Ref<GameObject> flying(&book->gameObject());
        tweens.Jump(*book, to, kBookJumpPower, 1, kBookJumpSeconds).OnComplete([flying] {
            if (GameObject* landed = flying.Get()) landed->world().Destroy(landed);
        });
    }
}
