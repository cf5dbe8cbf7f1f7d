#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/EffectHelpers.h"

namespace zarnel
{

/** The overdrive ("od").

    A mid-forward soft clipper: only the part of the input above a 720 Hz one-pole split is
    driven into an asymmetric anti-aliased tanh clipper; the clipped part is smoothed at
    6.5 kHz and added back to the clean input, then a tone low-pass (700 .. 6300 Hz) and a
    fixed 9 kHz low-pass follow. Left and right have their own filters and clipper; the drive
    and output gains are shared and smoothed over 15 ms.

    prepare is the only operation that may allocate (it does not); everything else is
    allocation-free and lock-free.
*/
class Overdrive
{
public:
    struct Params
    {
        float drive = 0.5f;    // 0..1
        float tone = 0.5f;     // 0..1
        float levelDb = 0.0f;  // output level, dB (not clamped)
    };

    /** The clipper's negative half saturates at -1 / negativeSlope. */
    static constexpr double negativeSlope = 0.85;

    Overdrive() noexcept;

    /** Stores the sample rate (0 or less means 44100), derives the fixed filter and smoother
        coefficients, applies the default record and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears every filter and clipper history; the next gain targets are taken at once. */
    void reset() noexcept;

    /** Clamps drive and tone (NaN counts as the field's default; a non-finite level as 0 dB)
        and derives the drive gain, tone coefficient and output gain. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    float getDriveGainTarget() const noexcept   { return gains.input.target; }
    float getOutputGainTarget() const noexcept  { return gains.output.target; }
    float getToneCoefficient() const noexcept   { return channels[0].tone.coefficient; }

private:
    struct Channel
    {
        effect::OnePoleLowPass split720, smooth6500, tone, post9000;
        AsymmetricTanhAdaa clipper;
    };

    double sampleRate = 44100.0;
    Channel channels[2];
    effect::DriveGains gains;
};

} // namespace zarnel
