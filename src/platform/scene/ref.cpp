#include "platform/scene/ref.h"

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// One table for the process: Refs must resolve without knowing which world they came from, and
// objects kept across scene loads keep their handles.
struct HandleTable {
    std::vector<Slot> slots{1};  // slot 0 is the null handle
    std::vector<uint32_t> freeSlots;
};
HandleTable& Table() {
    static HandleTable t;
    return t;
}
}  // namespace

Object::Object() {
    HandleTable& t = Table();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    handle_ = {index, t.slots[index].generation};
}

Object::Object(const Object&) : Object() {}

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
    if (!alive_) return;
    alive_ = false;
    HandleTable& t = Table();
    Slot& s = t.slots[handle_.index];
    s.object = nullptr;
    ++s.generation;
    t.freeSlots.push_back(handle_.index);
}

Object* Object::Resolve(Handle h) {
    const HandleTable& t = Table();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}
