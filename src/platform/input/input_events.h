// What the platform backend (or a test, or a bot) hands to the input service: keys and pointer events.
// Cost: plain values; nothing here allocates.
#pragma once

#include <cstdint>

#include "platform/math.h"

/// The keys the game reads, by name. Backends map their own codes onto these; any other key is `Other`.
// clang-format off
enum class Key : uint8_t {
    W, A, S, D, Q,
    Up, Down, Left, Right,
    Digit1, Digit2, Digit3, Digit4,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Space,
    Other,  ///< any key without a name of its own; all such keys share this one state
    Count
};
// clang-format on
constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class PointerAction : uint8_t { Down, Move, Up };

/// The pointer id backends use for the mouse; touches use the platform's finger ids.
constexpr int64_t kMousePointerId = -1;

struct PointerEvent {
    int64_t id = kMousePointerId;
    Vec2 position{0};  ///< [px] from the top-left corner of the screen, y down
    PointerAction action = PointerAction::Down;
    /// A press that landed on UI (set by the backend, or by the UI hit test when the event is applied).
    bool overUi = false;
};
