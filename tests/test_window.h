#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Runs fn with leak checking paused: the display libraries and their GL driver keep allocations
// for the life of the process.
template <class Fn>
void IgnoringDisplayLeaks(Fn fn) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler keepDisplayLibrariesQuiet;
#endif
    fn();
}
