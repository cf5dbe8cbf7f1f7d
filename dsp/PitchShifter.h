#pragma once

#include "dsp/DelayLine.h"

namespace zarnel
{

/** A time-domain pitch shifter for one mono stream.

    Two read heads move through the input history at the pitch ratio and are crossfaded with
    complementary Hann windows. Whenever a head's window restarts (its weight is 0 then), the
    head is placed at the delay whose waveform best matches the other head's, found by a
    normalised cross-correlation search.

    The owner writes `ratio` (output frequency / input frequency) directly.
*/
class PitchShifter
{
public:
    /** Sizes the history for windows of up to maxWindowMs (at least 5 ms) and the 16 ms splice
        search, sets the window to min(maxWindowMs, 50) ms and resets. A rate of 0 or less
        counts as 44100. The only operation that allocates. */
    void prepare (double sampleRate, float maxWindowMs);

    /** Sets the crossfade period, limited to 16 samples .. the largest window. */
    void setWindowMs (float ms) noexcept;

    /** Clears the history, restarts the crossfade and puts both heads at window + 2. */
    void reset() noexcept;

    /** Takes one input sample and returns one shifted sample. */
    float process (float x) noexcept;

    /** The delay, in whole samples, where a restarting head best continues the waveform that
        the other head reads at the reference delay. */
    int findSplice (float reference) const noexcept;

    double getSampleRate() const noexcept   { return sampleRate; }
    float getWindow() const noexcept        { return window; }
    float getMaxWindow() const noexcept     { return maxWindow; }
    int getSearchRange() const noexcept     { return searchRange; }
    float getPhase() const noexcept         { return phase; }
    float getDelayA() const noexcept        { return delayA; }
    float getDelayB() const noexcept        { return delayB; }
    const DelayLine& getLine() const noexcept { return line; }

private:
    double sampleRate = 44100.0;
    DelayLine line;
    float window = 16.0f;
    float maxWindow = 16.0f;
    int searchRange = 0;
    float phase = 0.0f;
    float delayA = 18.0f;
    float delayB = 18.0f;

public:
    /** Pitch ratio, output frequency / input frequency; set by the owner. */
    float ratio = 1.0f;

private:
    float limitHeadDelay (float delay) const noexcept;
    float clampWindow (float samples) const noexcept;
};

} // namespace zarnel
