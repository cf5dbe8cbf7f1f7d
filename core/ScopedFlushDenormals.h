#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if JUCE_INTEL
 #include <xmmintrin.h>
#endif

namespace zarnel
{

/** Turns denormals off (flush-to-zero and denormals-are-zero) for its lifetime, like
    juce::ScopedNoDenormals, but on x86 writes the control register only when those bits are
    not set already. Hosts usually call with them set, and a write to MXCSR costs far more
    than a read: two writes per block show at small block sizes. Elsewhere it is
    juce::ScopedNoDenormals. */
class ScopedFlushDenormals
{
public:
   #if JUCE_INTEL
    ScopedFlushDenormals() noexcept
        : previous (_mm_getcsr())
    {
        if ((previous & flushBits) != flushBits)
        {
            _mm_setcsr (previous | flushBits);
            changed = true;
        }
    }

    ~ScopedFlushDenormals() noexcept
    {
        if (changed)
            _mm_setcsr (previous);
    }

private:
    static constexpr unsigned int flushBits = 0x8040; // FTZ and DAZ

    const unsigned int previous;
    bool changed = false;
   #else
    ScopedFlushDenormals() noexcept = default;

private:
    const juce::ScopedNoDenormals noDenormals;
   #endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFlushDenormals)
};

} // namespace zarnel
