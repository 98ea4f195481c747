/*
 * Gives an Object its slot in the shared table and bumps the slot's generation when the object
 * ends, so handles to an earlier occupant stop matching once the slot is reused.
 */
#include "platform/scene/ref.h"

Object::Object() {
    uint32_t index;
    if (!ref_detail::freeSlots.empty()) {
        index = ref_detail::freeSlots.back();
        ref_detail::freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(ref_detail::table.size());
        ref_detail::table.emplace_back();
    }
    ref_detail::table[index].object = this;
    handle_ = {index, ref_detail::table[index].generation};
}

Object::Object(const Object&) : Object() {}

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
    // Without this, the destructor of an object already invalidated would free its slot twice, and
    // two later objects would share it.
    if (!alive_) return;
    alive_ = false;
    ref_detail::Slot& s = ref_detail::table[handle_.index];
    s.object = nullptr;
    ++s.generation;
    ref_detail::freeSlots.push_back(handle_.index);
}

void Object::Renew() {
    if (!alive_) return;
    ref_detail::Slot& s = ref_detail::table[handle_.index];
    ++s.generation;
    handle_.generation = s.generation;
}
