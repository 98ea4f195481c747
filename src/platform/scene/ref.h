// Generational handles: a Ref<T> to a destroyed object reads as null and never dangles.
// Cost: Get() is two loads and a compare; no allocation after the table has grown to its peak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class Object;

namespace ref_detail {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// One table for the process: Refs must resolve without knowing which world they came from, and
// objects kept across scene loads keep their handles. Slot 0 is the null handle.
inline std::vector<Slot> table(1);
inline std::vector<uint32_t> freeSlots;
}  // namespace ref_detail

/// Base of everything a Ref can point at (scene objects and components).
class Object {
public:
    Object();
    Object(const Object&);  // a copy gets a handle of its own
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    struct Handle {
        uint32_t index = 0;       ///< Slot in the table; 0 is never used, so a default handle is null.
        uint32_t generation = 0;  ///< Bumped when the slot's object goes away.
        bool operator==(const Handle&) const = default;
    };
    Handle handle() const { return handle_; }
    /// False once the object has been destroyed (its memory may linger until the end of the frame).
    bool alive() const { return alive_; }

    /// The live object a handle names, or null. Inline: tweens and routines resolve every frame.
    static Object* Resolve(Handle h) {
        const auto& table = ref_detail::table;
        if (h.index == 0 || h.index >= table.size()) return nullptr;
        const ref_detail::Slot& s = table[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }

protected:
    /// Makes every Ref to this object read as null from now on.
    void Invalidate();
    /// A live object takes a new handle generation: old Refs read null, new ones see it (a copy
    /// returned to the template pool). Keeps its slot; never allocates.
    void Renew();

private:
    Handle handle_;
    bool alive_ = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) {
        if (target) handle_ = target->handle();
    }
    template <class U>
    Ref(const Ref<U>& other) requires std::is_convertible_v<U*, T*> : handle_(other.handle()) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }

    Object::Handle handle() const { return handle_; }
    /// A Ref from a raw handle; the caller vouches that the handle's object is a T.
    static Ref FromHandle(Object::Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

private:
    Object::Handle handle_;
};
