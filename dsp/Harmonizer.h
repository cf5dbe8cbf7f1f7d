#pragma once

#include "dsp/PitchShifter.h"

namespace zarnel
{

/** Two pitch-shifted voices at semitone intervals ("harm"), with a detune that spreads them
    apart and a bend that moves both.

    The mono sum feeds shifter A (voice 1, 40 ms window, centred) and shifter B (voice 2,
    46 ms window, leaning left). Voice 2 runs only while its level is above 0; when silenced
    its shifter is neither fed nor advanced, and it resumes from the audio it last held.
    Plain value class: `prepare` is the only operation that allocates.
*/
class Harmonizer
{
public:
    struct Params
    {
        float voice1 = 12.0f;      // interval of voice 1 in semitones, -24..24
        float voice2 = -12.0f;     // interval of voice 2 in semitones, -24..24
        float voice2Level = 0.0f;  // 0..1
        float detune = 0.0f;       // cents, 0..100; voice 1 goes up by it, voice 2 down
        float bend = 0.0f;         // semitones added to both voices, -24..24
        float mix = 0.5f;          // 0 dry .. 0.5 both at full level .. 1 wet
    };

    /** Sizes both shifters for 60 ms windows (a rate of 0 or less is taken as 44100), sets
        the windows to 40 and 46 ms and the ratios to 2 and 0.5; no voice 2, dry and wet at 1. */
    void prepare (double sampleRate);

    /** Clears both shifters; their heads return to window + 2. */
    void reset() noexcept;

    /** Clamps every field (a NaN takes the field's default) and sets the two ratios, limited
        to 0.25..4, and the gains. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place. */
    void process (float* left, float* right, int numSamples) noexcept;

    const PitchShifter& getShifterA() const noexcept { return shifterA; }
    const PitchShifter& getShifterB() const noexcept { return shifterB; }
    float getVoice2Level() const noexcept { return voice2Level; }
    float getDryGain() const noexcept     { return dryGain; }
    float getWetGain() const noexcept     { return wetGain; }

private:
    PitchShifter shifterA, shifterB;
    float voice2Level = 0.0f;
    float dryGain = 1.0f;
    float wetGain = 1.0f;
};

} // namespace zarnel
