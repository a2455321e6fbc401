// <coroutine> where the C++ library has it. The web build's libc++ 13 has only <experimental/coroutine>;
// its names are brought into std so that the rest of the code spells them one way.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
// Clang 14 warns at every coroutine that it found the experimental traits; that is the point of this shim.
// The warning is silenced for the rest of each file that includes it.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
