// Counts the heap calls a loaded bundle makes on one thread while a call into it runs.
//
// The host test executable replaces the global operator new and delete (every form: array,
// sized, aligned, nothrow) and the C allocation functions, and exports them, so that a bundle's
// code resolves to them as well. Counting is off everywhere except on a thread inside a
// ScopedAllocationCount. Each counted call is walked up its stack: it belongs to the bundle when
// any frame lies in a loaded ".vst3" bundle, so the host's own bookkeeping around the call is
// told apart from the plug-in's.
//
// Under AddressSanitizer or ThreadSanitizer the sanitizer's allocator stays in place: nothing is
// replaced and isAvailable() is false.
#pragma once

#include <string>

namespace zarnel::host::allocations
{
/** False in a sanitizer build, where nothing can be counted. */
bool isAvailable();

struct Counts
{
    int allocations = 0;        // every allocation on the thread while counting
    int frees = 0;              // every free of a non-null pointer on the thread while counting
    int bundleAllocations = 0;  // those made from inside a bundle
    int bundleFrees = 0;

    /** The call stack of the first heap call made from inside a bundle, one frame a line. */
    std::string firstBundleStack;

    bool bundleIsClean() const { return bundleAllocations == 0 && bundleFrees == 0; }
    Counts& operator+= (const Counts& other);
};

/** Counts the heap calls of the current thread from construction to destruction, adding them to
    `total`. Not nestable; construct it on the thread that makes the call to be watched. */
class ScopedAllocationCount
{
public:
    explicit ScopedAllocationCount (Counts& total);
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    Counts& total;
};
} // namespace zarnel::host::allocations
