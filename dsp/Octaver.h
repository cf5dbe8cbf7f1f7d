#pragma once

#include "dsp/EffectHelpers.h"

namespace zarnel
{

/** Analog-style octaves ("octave"): one and two octaves down from a frequency divider, one up
    from a full-wave rectifier.

    The mono sum is band-limited to its fundamental region (about 50..500 Hz). A trigger with
    hysteresis around a fifth of that region's envelope flips the sub-1 sign on every rising
    crossing and the sub-2 sign on every second one, so the two signs are square waves at half
    and a quarter of the input frequency. Each sign multiplies the fundamental region and is
    smoothed (900 Hz and 600 Hz). The octave up is the rectified, DC-free 4 kHz band. The same
    wet signal is added to both channels on top of the dry level.
    Plain value class; nothing allocates.
*/
class Octaver
{
public:
    struct Params
    {
        float sub1 = 0.7f;  // one octave down, 0..1
        float sub2 = 0.0f;  // two octaves down, 0..1
        float up = 0.0f;    // one octave up, 0..1
        float dry = 0.8f;   // dry level, 0..1
    };

    /** Sets every filter for the rate (0 or less is taken as 44100), the default levels, and
        clears the state. */
    void prepare (double sampleRate) noexcept;

    /** Clears the filters and the envelope, sets the trigger low and both signs to +1. */
    void reset() noexcept;

    /** Takes the four levels, each clamped to 0..1 (a NaN takes the field's default). */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place. */
    void process (float* left, float* right, int numSamples) noexcept;

    const Params& getParams() const noexcept { return levels; }
    float getSub1Sign() const noexcept       { return sub1Sign; }
    float getSub2Sign() const noexcept       { return sub2Sign; }
    float getEnvelope() const noexcept       { return envelope; }

private:
    using LowPass = effect::OnePoleLowPass;

    double sampleRate = 44100.0;
    Params levels;
    LowPass lowPassA, lowPassB, sub1LowPass, sub2LowPass, upInput, fundamentalEdge, rectifierDc;
    float attack = 1.0f, release = 1.0f;
    float envelope = 0.0f;
    bool triggerHigh = false;
    float sub1Sign = 1.0f, sub2Sign = 1.0f;
};

} // namespace zarnel
