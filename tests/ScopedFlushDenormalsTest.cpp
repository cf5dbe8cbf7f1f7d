// The block callback's denormal switch: flushes inside its scope, leaves the floating-point
// control register as it found it, and does not touch a register that already flushes.

#include "core/ScopedFlushDenormals.h"

#include <gtest/gtest.h>

#include <cfloat>

#if JUCE_INTEL
 #include <xmmintrin.h>

namespace
{
constexpr unsigned int flushBits = 0x8040; // FTZ and DAZ

/** The register's control part: the low six bits are exception flags the arithmetic sets. */
unsigned int controlBits()
{
    return _mm_getcsr() & ~0x3fu;
}

/** A product that is a denormal unless denormals are flushed; volatile so that it is worked
    out at run time under the register's current mode. */
float denormalProduct()
{
    volatile float small = FLT_MIN;
    volatile float factor = 0.25f;
    return small * factor;
}

/** Restores the register a test changed. */
struct RegisterRestorer
{
    const unsigned int saved = _mm_getcsr();
    ~RegisterRestorer() { _mm_setcsr (saved); }
};

TEST (ScopedFlushDenormalsTest, FlushesInsideAndRestoresTheRegister)
{
    const RegisterRestorer restorer;

    // Starting without flushing, and with a rounding mode of its own that must survive.
    const unsigned int before = (controlBits() & ~flushBits & ~0x6000u) | 0x2000u; // round down
    _mm_setcsr (before);
    EXPECT_NE (denormalProduct(), 0.0f);

    {
        const zarnel::ScopedFlushDenormals flush;
        EXPECT_EQ (controlBits() & flushBits, flushBits);
        EXPECT_EQ (controlBits() & 0x6000u, 0x2000u);
        EXPECT_EQ (denormalProduct(), 0.0f);
    }

    EXPECT_EQ (controlBits(), before);
    EXPECT_NE (denormalProduct(), 0.0f);
}

TEST (ScopedFlushDenormalsTest, RegisterThatFlushesAlreadyStaysAsItIs)
{
    const RegisterRestorer restorer;

    for (const unsigned int bits : { flushBits, 0x8000u, 0x0040u })
    {
        SCOPED_TRACE (bits);
        const unsigned int before = (controlBits() & ~flushBits) | bits;
        _mm_setcsr (before);

        {
            const zarnel::ScopedFlushDenormals flush;
            EXPECT_EQ (controlBits(), before | flushBits);
            EXPECT_EQ (denormalProduct(), 0.0f);

            // Nested, as when a processor renders another inside its own block.
            {
                const zarnel::ScopedFlushDenormals inner;
                EXPECT_EQ (controlBits(), before | flushBits);
            }

            EXPECT_EQ (controlBits(), before | flushBits);
        }

        EXPECT_EQ (controlBits(), before);
    }
}
} // namespace
#endif
