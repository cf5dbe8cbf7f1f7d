#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/OnePoleSmoother.h"

namespace zarnel
{

/** The seven-fader equaliser ("eq").

    Seven peaking filters (Q 1.4) at fixed octave-spaced centres from 100 Hz to 6400 Hz, each
    with a gain of -24..+24 dB, followed by an output level. Left and right run through two
    identical filter banks sharing one set of coefficients.

    Gains glide along a 20 ms one-pole path in dB; a gliding band is redesigned at most once
    per 32 samples, a band within 0.01 dB of flat is skipped, and a band whose gain moved by
    less than 0.005 dB since its last design keeps its coefficients. The level glides
    linearly over 15 ms. No allocation, no locking.
*/
class Tavrin
{
public:
    static constexpr int numBands = 7;
    static constexpr float bandCentresHz[numBands] = { 100.0f, 200.0f, 400.0f, 800.0f, 1600.0f, 3200.0f, 6400.0f };
    static constexpr float maxGainDb = 24.0f;
    static constexpr float bandQ = 1.4f;

    struct Params
    {
        float bandGainDb[numBands] = {};   // gains of bands 1..7 in dB, -24..24
        float levelDb = 0.0f;              // output level in dB, not clamped
    };

    Tavrin() noexcept;

    /** Stores the sample rate (0 or less means 44100), sets the smoothing coefficients,
        designs the flat bank and re-arms the smoothers so that the next setParams applies
        its values at once. */
    void prepare (double sampleRate) noexcept;

    /** Clears the filter memory and re-arms the smoothers; coefficients stay. */
    void reset() noexcept;

    /** Clamps each band gain to -24..24 dB (a NaN gain counts as 0 dB) and hands it to the
        band's smoother; a band that is not gliding is redesigned at once. The level target
        is 10^(levelDb / 20), the level itself not clamped (a non-finite one counts as 0 dB). */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place, in sub-blocks of at most 32 samples; a count of 0
        or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The frequency band 0..6 is centred on at the prepared rate: min (centre, 0.45 rate). */
    float getBandFrequency (int band) const noexcept;

    /** Whether band 0..6 is filtered at all. */
    bool isBandActive (int band) const noexcept { return bandActive[band]; }

    /** The gain in dB for which band 0..6 was last designed. */
    float getDesignedGainDb (int band) const noexcept { return designedGainDb[band]; }

private:
    void setBandGain (int band, float gainDb) noexcept;

    static constexpr int subBlockSize = 32;

    double sampleRate = 44100.0;
    BiquadSection banks[2][numBands];
    OnePoleSmoother bandSmoothers[numBands];
    OnePoleSmoother levelSmoother;
    float designedGainDb[numBands] = {};
    bool bandActive[numBands] = {};
};

} // namespace zarnel
