#pragma once

#include "dsp/DelayLine.h"
#include "dsp/ModulationBlocks.h"
#include "dsp/OnePoleSmoother.h"

namespace zarnel
{

/** The flanger ("flanger").

    One short sine-swept delay per channel (16 ms line) with feedback around it. The centre
    delay is 0.3 * 20^manual ms and the sweep moves it by up to +-92 % of itself; the right
    channel's LFO runs a quarter cycle ahead. The manual position glides over 40 ms.
    prepare is the only operation that allocates.
*/
class Flanger
{
public:
    struct Params
    {
        float rate = 0.25f;     // LFO rate, 0.01..20 Hz
        float depth = 0.7f;     // sweep depth, 0..1
        float feedback = 0.5f;  // regeneration, -0.95..0.95
        float manual = 0.4f;    // centre delay position, 0..1 (smoothed)
        float mix = 0.5f;       // wet share, 0..1
    };

    Flanger();

    /** Stores the sample rate (0 or less means 44100), sizes both lines, restores the
        default record and resets. */
    void prepare (double sampleRate);

    /** Clears both lines and the LFO phase; the manual position jumps to the record's. */
    void reset() noexcept;

    /** Stores the record with every field clamped (NaN to the lower limit); the manual
        position glides to its new value, everything else applies at once. */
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
    OnePoleSmoother manual;
    Params params;
};

} // namespace zarnel
