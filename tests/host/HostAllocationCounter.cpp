/*
 * Counts the heap calls of a thread inside a ScopedAllocationCount and picks out those with bundle
 * code on their stack. The constructor records where the loaded bundles' code lies and arms the
 * thread's counters; the replaced allocation functions then report to zarnel_host_noteHeapCall,
 * and the destructor disarms and adds the result to the caller's total. Counters are per thread,
 * but the table of code ranges is shared, and a bundle must be loaded before the scope opens to be
 * recognised.
 */
#include "HostAllocationCounter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define ZARNEL_HOST_COUNTS_ALLOCATIONS 0
#else
 #define ZARNEL_HOST_COUNTS_ALLOCATIONS 1
#endif

namespace zarnel::host::allocations
{
namespace
{
// A bundle frame deeper than this isn't seen, and the call then counts only in the thread's
// totals.
constexpr int maxFrames = 48;

struct ThreadCounts
{
    bool counting = false;
    // Set while the hook runs, so a heap call made by backtrace itself neither recurses nor
    // counts.
    bool inHook = false;
    int allocations = 0, frees = 0, bundleAllocations = 0, bundleFrees = 0;
    // Raw addresses only: turning them into text allocates, so that waits until counting is off.
    void* firstStack[maxFrames] = {};
    int firstStackDepth = 0;
};

// Constant-initialised: reaching it never allocates, not even on a thread's first heap call.
thread_local ThreadCounts counts;

// The code segments of the loaded bundles, found when counting starts.
struct Range
{
    std::uintptr_t start, end;
};
constexpr int maxRanges = 256;
Range bundleRanges[maxRanges];
int numBundleRanges = 0;

int addBundleRanges (dl_phdr_info* info, size_t, void*)
{
    // Returning 0 lets dl_iterate_phdr go on to the next object.
    if (info->dlpi_name == nullptr || std::strstr (info->dlpi_name, ".vst3/") == nullptr)
        return 0;

    for (int i = 0; i < info->dlpi_phnum && numBundleRanges < maxRanges; ++i)
    {
        const auto& header = info->dlpi_phdr[i];

        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0)
        {
            // Segment addresses are relative to the load address: loaded at 0x7f0000000000, a
            // p_vaddr of 0x1000 starts at 0x7f0000001000.
            const auto start = (std::uintptr_t) info->dlpi_addr + header.p_vaddr;
            bundleRanges[numBundleRanges++] = { start, start + header.p_memsz };
        }
    }

    return 0;
}

bool isInBundle (void* address)
{
    const auto value = (std::uintptr_t) address;

    for (int i = 0; i < numBundleRanges; ++i)
        if (value >= bundleRanges[i].start && value < bundleRanges[i].end)
            return true;

    return false;
}

std::string describeStack (void* const* frames, int depth)
{
    std::string text;

    // backtrace_symbols returns one malloc block for all the strings, hence the single free, or
    // null, which leaves the text empty.
    if (char** symbols = backtrace_symbols (frames, depth))
    {
        for (int i = 0; i < depth; ++i)
        {
            text += "  ";
            text += symbols[i];

            // Bundles hide their symbols: the offset in the file is what addr2line wants.
            Dl_info info {};
            if (isInBundle (frames[i]) && dladdr (frames[i], &info) != 0)
                text += " = offset 0x" + [&] {
                    char hex[32];
                    std::snprintf (hex, sizeof (hex), "%lx",
                                   (unsigned long) ((std::uintptr_t) frames[i] - (std::uintptr_t) info.dli_fbase));
                    return std::string (hex);
                }();

            text += "\n";
        }

        std::free (symbols);
    }

    return text;
}
} // namespace

// Not static and not inlined, so that a debugger can stop here with the caller's stack.
extern "C" __attribute__ ((noinline)) void zarnel_host_noteHeapCall (bool isFree)
{
    auto& c = counts;

    if (! c.counting || c.inHook)
        return;

    c.inHook = true;
    ++(isFree ? c.frees : c.allocations);

    void* frames[maxFrames];
    const int depth = backtrace (frames, maxFrames);

    // Frame 0 is this function itself. The first bundle frame settles the matter, so a call counts
    // once however many bundle frames it has.
    for (int i = 1; i < depth; ++i)
    {
        if (isInBundle (frames[i]))
        {
            ++(isFree ? c.bundleFrees : c.bundleAllocations);

            if (c.firstStackDepth == 0)
            {
                std::memcpy (c.firstStack, frames, sizeof (void*) * (size_t) depth);
                c.firstStackDepth = depth;
            }

            break;
        }
    }

    c.inHook = false;
}

bool isAvailable()
{
    return ZARNEL_HOST_COUNTS_ALLOCATIONS != 0;
}

Counts& Counts::operator+= (const Counts& other)
{
    allocations += other.allocations;
    frees += other.frees;
    bundleAllocations += other.bundleAllocations;
    bundleFrees += other.bundleFrees;

    if (firstBundleStack.empty())
        firstBundleStack = other.firstBundleStack;

    return *this;
}

ScopedAllocationCount::ScopedAllocationCount (Counts& totalToAddTo) : total (totalToAddTo)
{
    // Rebuilt for each scope, since bundles may have been loaded or unloaded since the last one.
    numBundleRanges = 0;
    dl_iterate_phdr (addBundleRanges, nullptr);

    // The first backtrace loads the unwinder, which allocates: done here, before counting.
    void* frames[2];
    backtrace (frames, 2);

    counts = ThreadCounts {};
    counts.counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    // Must come first: the strings built below allocate on this same thread.
    counts.counting = false;

    Counts found;
    found.allocations = counts.allocations;
    found.frees = counts.frees;
    found.bundleAllocations = counts.bundleAllocations;
    found.bundleFrees = counts.bundleFrees;

    // Only the earliest stack is kept, so the symbol lookup is skipped once the total has one.
    if (counts.firstStackDepth > 0 && total.firstBundleStack.empty())
        found.firstBundleStack = describeStack (counts.firstStack, counts.firstStackDepth);

    total += found;
}
} // namespace zarnel::host::allocations

#if ZARNEL_HOST_COUNTS_ALLOCATIONS

#define ZARNEL_HEAP_NOTE(isFree) zarnel::host::allocations::zarnel_host_noteHeapCall (isFree)
#include "tests/support/HeapReplacement.h"
#endif
