#pragma once

#include "dsp/BuildingBlocks.h"

namespace zarnel
{

/** The volume swell ("swell").

    Detects each new note with a fast and a slow envelope follower on the mono sum and fades
    it in from silence over the rise time along the smoothstep curve u^2 (3 - 2u). After an
    onset no new one is taken for 80 ms. Both channels receive the same gain.

    A freshly prepared or reset swell passes audio at full level until the first onset.
    prepare is the only operation that may allocate (it does not); everything else is
    allocation-free and lock-free.
*/
class Quendle
{
public:
    struct Params
    {
        float riseMs = 400.0f;       // fade-in time of each note, 10..5000 ms
        float thresholdDb = -42.0f;  // onset threshold, -80..0 dB
    };

    Quendle() noexcept;

    /** Stores the sample rate (0 or less means 44100), derives the follower coefficients and
        the hold length, applies the default record and resets. The hold countdown keeps its
        value. */
    void prepare (double sampleRate) noexcept;

    /** Sets the ramp to full level and clears both followers; the hold countdown keeps its
        value. */
    void reset() noexcept;

    /** Clamps both fields (NaN counts as the field's default) and derives the linear
        threshold and the ramp increment. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    int getHoldLength() const noexcept { return holdLength; }

private:
    double sampleRate = 44100.0;
    AttackRelease fastCoefficients;
    float fast = 0.0f;
    AttackRelease slowCoefficients;
    float slow = 0.0f;
    float threshold = 0.0f;
    float ramp = 1.0f;
    float increment = 1.0f;
    int holdCountdown = 0;
    int holdLength = 0;
};

} // namespace zarnel
