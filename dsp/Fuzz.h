#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/EffectHelpers.h"

namespace zarnel
{

/** The fuzz ("fuzz").

    A high-gain asymmetric clipper behind a 90 Hz high-pass split and a 7 kHz low-pass. The
    bias control offsets the clipper's operating point (its static output is removed again)
    and opens a small dead zone in front of it, so decaying notes sputter and then fall
    silent. A 20 Hz DC blocker and a tone control that crossfades between an 800 Hz low-passed
    and a 1200 Hz high-passed copy follow. Left and right have their own filters and clipper;
    the clipper and output gains are shared and smoothed over 15 ms.

    prepare is the only operation that may allocate (it does not); everything else is
    allocation-free and lock-free.
*/
class Fuzz
{
public:
    struct Params
    {
        float amount = 0.6f;   // 0..1
        float tone = 0.5f;     // 0 dark .. 1 bright
        float bias = 0.2f;     // 0..1
        float levelDb = 0.0f;  // output level, dB (not clamped)
    };

    /** The clipper's negative half saturates at -1 / negativeSlope. */
    static constexpr double negativeSlope = 2.2;

    Fuzz() noexcept;

    /** Stores the sample rate (0 or less means 44100), derives the filter and smoother
        coefficients, applies the default record and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears every filter and clipper history; the next gain targets are taken at once. */
    void reset() noexcept;

    /** Clamps amount, tone and bias (NaN counts as the field's default; a non-finite level
        as 0 dB) and derives the clipper gain, gate width, bias offset and output gain. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    float getClipperGainTarget() const noexcept  { return gains.input.target; }
    float getOutputGainTarget() const noexcept   { return gains.output.target; }
    float getGateWidth() const noexcept          { return gateWidth; }
    float getBiasOffset() const noexcept         { return biasOffset; }
    float getTone() const noexcept               { return tone; }

private:
    struct Channel
    {
        effect::OnePoleLowPass split90, dcBlocker20, toneLow800, preClip7000, toneSplit1200;
        AsymmetricTanhAdaa clipper;
    };

    double sampleRate = 44100.0;
    Channel channels[2];
    effect::DriveGains gains;
    float gateWidth = 0.0f;
    float biasOffset = 0.0f;
    float tone = 0.5f;
};

} // namespace zarnel
