// The only include of the coroutine header: <coroutine>, or <experimental/coroutine> where the standard
// library has only that (the web build's libc++ 13). Code writes coro::coroutine_handle<>,
// coro::suspend_always... Cost: none; names only.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace coro = std::experimental;
// clang 14 warns at every coroutine that the experimental names go away in clang 15; this standard
// library has no others. Left on for the rest of the including file on purpose.
#if defined(__clang__) && defined(__has_warning)
#if __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
#else
#error "this toolchain has no coroutine header"
#endif
