#pragma once

#include "dsp/PitchShifter.h"

namespace zarnel
{

/** The whole input moved by whole semitones ("transpose").

    The mono sum runs through a pitch shifter with a 42 ms window, then a one-pole tone
    low-pass (800 Hz .. 12 kHz); the undelayed mono sum is mixed in at 1 - mix and the result,
    scaled by the output level, goes to both channels. The shifted signal lags the input by
    `latencySamples`, the latency the Transpose build reports.
    Plain value class: `prepare` is the only operation that allocates.
*/
class Transpose
{
public:
    struct Params
    {
        float shift = -2.0f;  // semitones, -24..24, rounded to a whole number
        float mix = 1.0f;     // 0 dry .. 1 shifted
        float tone = 0.5f;    // 0..1: tone low-pass at 800 x 15^tone Hz
        float level = 0.0f;   // output level in dB, -12..12
    };

    /** Sizes the shifter for 60 ms windows at the rate (0 or less is taken as 44100), sets a
        42 ms window, the default shift of -2 semitones, mix 1, tone 0.5 and 0 dB, and resets. */
    void prepare (double sampleRate);

    /** Clears the shifter (heads back at window + 2) and the tone filter. */
    void reset() noexcept;

    /** Clamps every field (a NaN takes the field's default), rounds the shift and sets the
        ratio, the gains and the tone coefficient. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; both get the same mono result. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The pitch shifter's delay in samples for a shift: |1 - r| x 0.021 x rate + 0.008 x rate + 4
        with r = 2^(st / 12), st the shift rounded and clamped to -24..24; a rate of 0 or less
        counts as 44100. */
    static int latencySamples (double sampleRate, float semitones) noexcept;

    const PitchShifter& getShifter() const noexcept { return shifter; }
    float getToneCoefficient() const noexcept { return toneCoefficient; }
    float getDryGain() const noexcept         { return dryGain; }
    float getWetGain() const noexcept         { return wetGain; }
    float getOutputGain() const noexcept      { return outputGain; }

private:
    void setTone (float tone) noexcept;

    PitchShifter shifter;
    float toneCoefficient = 1.0f;
    float toneState = 0.0f;
    double sampleRate = 44100.0;
    float dryGain = 0.0f;
    float wetGain = 1.0f;
    float outputGain = 1.0f;
};

} // namespace zarnel
