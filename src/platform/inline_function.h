// InlineFunction<R(Args...), Bytes>: a copyable callable that keeps its target in a fixed inline buffer.
// Cost: never allocates; a call is one indirect call; copy/move run the target's own copy/move.
#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// Left undefined: only the R(Args...) form below has a body, so a Signature that is not a function
// type fails to compile.
template <class Signature, std::size_t Bytes = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Bytes>
class InlineFunction<R(Args...), Bytes> {
public:
    static constexpr std::size_t kCapacity = Bytes;  ///< Largest target that fits. [bytes]

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    // Excluding InlineFunction itself keeps this template from hijacking copies and moves of
    // non-const objects. The callable is tested as T& because Invoke calls the stored target as an
    // lvalue.
    template <
        class F, class T = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<T, InlineFunction> && std::is_invocable_r_v<R, T&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT: converting, like std::function
        static_assert(sizeof(T) <= Bytes,
                      "callable too big for this InlineFunction: capture less or raise Bytes");
        static_assert(alignof(T) <= alignof(std::max_align_t), "callable over-aligned for InlineFunction");
        static_assert(std::is_copy_constructible_v<T>, "InlineFunction needs a copyable callable");
        // Moving is declared noexcept throughout, so a target whose move could throw would end the
        // program there.
        static_assert(std::is_nothrow_move_constructible_v<T>,
                      "InlineFunction needs a callable with a noexcept move");
        // Only pointer targets can be compared with null here; other callables are stored without
        // such a test.
        if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
            if (f == nullptr) return;  // a null function pointer makes an empty function
        }
        ::new (static_cast<void*>(buffer_)) T(std::forward<F>(f));
        // Set after construction, so a non-null ops_ means the buffer holds a live T.
        ops_ = &kOpsFor<T>;
    }

    InlineFunction(const InlineFunction& other) {
        if (other.ops_) other.ops_->copy(buffer_, other.buffer_);
        ops_ = other.ops_;
    }
    InlineFunction(InlineFunction&& other) noexcept {
        if (other.ops_) {
            other.ops_->move(buffer_, other.buffer_);
            ops_ = other.ops_;
            // Destroys the moved-from target and leaves the source empty rather than holding a
            // hollow callable.
            other.reset();
        }
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            // The old target must be destroyed before its storage is reused. reset also clears
            // ops_, so if the copy throws, this object is left empty and its destructor does not
            // touch a half-built target.
            reset();
            if (other.ops_) other.ops_->copy(buffer_, other.buffer_);
            ops_ = other.ops_;
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            if (other.ops_) {
                other.ops_->move(buffer_, other.buffer_);
                ops_ = other.ops_;
                other.reset();
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    template <
        class F, class T = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<T, InlineFunction> && std::is_invocable_r_v<R, T&, Args...>>>
    InlineFunction& operator=(F&& f) {
        // The new target is built in a temporary first, so if that throws, the current one is
        // untouched; the move that follows cannot throw.
        return *this = InlineFunction(std::forward<F>(f));
    }
    ~InlineFunction() { reset(); }

    /// Calling an empty function is a bug (asserted in debug builds).
    R operator()(Args... args) const {
        assert(ops_ && "call of an empty InlineFunction");
        // Arguments arrive by value or reference as the signature says and are passed on by
        // reference, so forwarding adds at most one move when the target takes them by value.
        return ops_->invoke(buffer_, std::forward<Args>(args)...);
    }
    explicit operator bool() const noexcept { return ops_ != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return ops_ == nullptr; }

    void reset() noexcept {
        if (ops_) ops_->destroy(buffer_);
        ops_ = nullptr;
    }

private:
    // Hand-made virtual table: the target's type is known only to these four functions, so the
    // wrapper's own layout does not depend on it.
    struct Ops {
        R (*invoke)(void* target, Args&&... args);
        void (*copy)(void* dst, const void* src);
        void (*move)(void* dst, void* src) noexcept;
        void (*destroy)(void* target) noexcept;
    };
    template <class T>
    static T& As(void* p) noexcept {
        // launder is needed because the pointer comes from the raw byte buffer, not from the
        // placement new that created the T.
        return *std::launder(static_cast<T*>(p));
    }
    template <class T>
    static R Invoke(void* target, Args&&... args) {
        // For a void signature the target may return something; the result is discarded.
        if constexpr (std::is_void_v<R>)
            As<T>(target)(std::forward<Args>(args)...);
        else
            return As<T>(target)(std::forward<Args>(args)...);
    }
    template <class T>
    static void Copy(void* dst, const void* src) {
        ::new (dst) T(*std::launder(static_cast<const T*>(src)));
    }
    template <class T>
    static void Move(void* dst, void* src) noexcept {
        ::new (dst) T(std::move(As<T>(src)));
    }
    template <class T>
    static void Destroy(void* target) noexcept {
        As<T>(target).~T();
    }
    // One constant table per target type with static lifetime, so ops_ can point to it without
    // owning anything.
    template <class T>
    static constexpr Ops kOpsFor = {&Invoke<T>, &Copy<T>, &Move<T>, &Destroy<T>};

    // Mutable so the const call operator can run targets that change their own state, such as
    // mutable lambdas. The bytes are uninitialised while ops_ is null.
    alignas(std::max_align_t) mutable unsigned char buffer_[Bytes];
    const Ops* ops_ = nullptr;
};
