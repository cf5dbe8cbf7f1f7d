#pragma once

#include "dsp/DelayLine.h"
#include "dsp/ModulationBlocks.h"
#include "dsp/OnePoleSmoother.h"

namespace zarnel
{

/** The chorus ("chorus").

    Two sine-modulated voices per channel, read from a 45 ms delay line around fixed delays of
    9 ms and 15 ms, mixed with the dry signal and normalised by 1 / (1 + 0.5 mix). One LFO
    drives both channels; the right channel's phase is offset by half the width in cycles.
    The depth glides over 30 ms. prepare is the only operation that allocates.
*/
class Chorus
{
public:
    struct Params
    {
        float rate = 0.8f;   // LFO rate, 0.01..20 Hz
        float depth = 0.5f;  // modulation depth, 0..1 (smoothed)
        float mix = 0.5f;    // wet amount, 0..1
        float width = 0.7f;  // right-channel LFO offset in half cycles, 0..1
    };

    Chorus();

    /** Stores the sample rate (0 or less means 44100), sizes both lines, restores the
        default record and resets. */
    void prepare (double sampleRate);

    /** Clears both lines and the LFO phase; the depth jumps to the record's depth. */
    void reset() noexcept;

    /** Stores the record with every field clamped (NaN to the lower limit); the depth
        glides to its new value, the rate applies at once. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The record as clamped by setParams. */
    const Params& getParams() const noexcept { return params; }

    /** The length of each delay line in samples. */
    int getLineSize() const noexcept { return lines[0].getSize(); }

private:
    double sampleRate = 44100.0;
    DelayLine lines[2];
    modulation::LfoPhase lfo;
    OnePoleSmoother depth;
    Params params;
};

} // namespace zarnel
