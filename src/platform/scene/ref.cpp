#include "platform/scene/ref.h"

Object::Object() {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(table_.size());
        table_.emplace_back();
    }
    table_[index].object = this;
    handle_ = {index, table_[index].generation};
}

Object::Object(const Object&) : Object() {}

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
    if (!alive_) return;
    alive_ = false;
    Slot& s = table_[handle_.index];
    s.object = nullptr;
    ++s.generation;
    freeSlots_.push_back(handle_.index);
}
