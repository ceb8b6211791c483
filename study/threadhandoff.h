#pragma once
// ThreadSanitizer cannot see the synchronisation inside oneTBB's library, which is not built
// with it: without help it reports a race wherever a study's data passes from one thread to
// another through oneTBB. These two calls state, at exactly those places, the happens-before
// edge oneTBB guarantees there (a thread joins the study's arena after the study started; a
// token passes from filter to filter; a serial filter runs one call at a time, in order; the
// run ends after every call). Elsewhere they compile to nothing.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace study {

/// What this thread wrote so far becomes visible to whoever receives `tag` next.
inline void publish([[maybe_unused]] const void *tag)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(tag));
#endif
}

/// This thread sees everything published through `tag` before.
inline void receive([[maybe_unused]] const void *tag)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(tag));
#endif
}

} // namespace study
