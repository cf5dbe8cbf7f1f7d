#pragma once

#include "dsp/ModulationBlocks.h"
#include "dsp/OnePoleSmoother.h"

namespace zarnel
{

/** The tremolo ("trem").

    Amplitude modulation by a sine, triangle or rounded square LFO with the gain between
    1 - depth and 1, or a harmonic tremolo that splits the signal at 750 Hz (two one-pole
    low-passes) and moves the two bands in opposite phase. The right channel's LFO is offset
    by half the stereo spread in cycles. The depth glides over 20 ms. Allocation-free.
*/
class Tremolo
{
public:
    struct Params
    {
        int shape = 0;       // 0 sine, 1 triangle, 2 square, 3 harmonic; other values act as sine
        float rate = 5.0f;   // LFO rate, 0.05..30 Hz
        float depth = 0.6f;  // modulation depth, 0..1 (smoothed)
        float stereo = 0.0f; // right-channel LFO offset in half cycles, 0..1
    };

    Tremolo() noexcept;

    /** Stores the sample rate (0 or less means 44100), computes the band-split and smoothing
        coefficients, restores the default record and clears all state. */
    void prepare (double sampleRate) noexcept;

    /** Clears the LFO phase and the band-split filters; the depth jumps to the record's. */
    void reset() noexcept;

    /** Stores the record with rate, depth and spread clamped (NaN to the lower limit); the
        shape is kept as it comes. The depth glides to its new value. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The record as clamped by setParams. */
    const Params& getParams() const noexcept { return params; }

private:
    struct BandSplit
    {
        float low1 = 0.0f;
        float low2 = 0.0f;
    };

    double sampleRate = 44100.0;
    Params params;
    modulation::LfoPhase lfo;
    OnePoleSmoother depth;
    BandSplit splits[2];
    float splitCoefficient = 1.0f;
};

} // namespace zarnel
