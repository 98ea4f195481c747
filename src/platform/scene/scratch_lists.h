// ScratchLists<T>: reusable lists for work that may nest (an on-enable that activates another object
// while the first activation still walks its list). Each nesting depth keeps its own list, so after the
// deepest nesting has been seen once, taking a list never allocates.
// Cost: taking and giving back a list is a couple of stores; the lists keep their capacity for good.
#pragma once

#include <memory>
#include <vector>

template <class T>
class ScratchLists {
public:
    /// An empty list, given back (cleared, capacity kept) when the lease ends.
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.TakeList()) {}
        ~Lease() { owner_.GiveBack(list_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        ScratchLists& owner_;
        std::vector<T>& list_;
    };

    Lease Take() { return Lease(*this); }

    /// Makes `depth` lists that each hold `items` without growing.
    void Reserve(size_t depth, size_t items) {
        while (lists_.size() < depth) lists_.push_back(std::make_unique<std::vector<T>>());
        for (auto& list : lists_) list->reserve(items);
    }

private:
    std::vector<T>& TakeList() {
        // Each list sits behind its own pointer: growing this vector must not move a list in use.
        if (used_ == lists_.size()) {
            // Room for a small subtree from the start: nested leases see small lists for a long time,
            // and growing one in play would allocate in a steady frame.
            lists_.push_back(std::make_unique<std::vector<T>>());
            lists_.back()->reserve(kFirstCapacity);
        }
        return *lists_[used_++];
    }
    void GiveBack(std::vector<T>& list) {
        list.clear();
        --used_;
    }

    static constexpr size_t kFirstCapacity = 64;
    std::vector<std::unique_ptr<std::vector<T>>> lists_;
    size_t used_ = 0;
};
