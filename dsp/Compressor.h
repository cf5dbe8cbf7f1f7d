#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/OnePoleSmoother.h"

namespace zarnel
{

/** The compressor ("comp").

    A feed-forward, stereo-linked peak compressor with a fixed 8 dB soft knee. The sustain
    control sets threshold (-8 .. -42 dB) and ratio (1.5 .. 12) together; the make-up gain
    gives back the reduction that a -10 dB level would receive, plus the output level. The
    compressed, made-up signal is blended with the dry input.

    One gain per sample is computed from the louder of the two channels and applied to both.
    prepare is the only operation that may allocate (it does not); everything else is
    allocation-free and lock-free.
*/
class Compressor
{
public:
    struct Params
    {
        float sustain = 0.5f;      // 0..1, sets threshold and ratio
        float attackMs = 10.0f;    // gain-reduction attack, 0.1..200 ms
        float releaseMs = 150.0f;  // gain-reduction release, 5..3000 ms
        float levelDb = 0.0f;      // output level added to the make-up, dB (not clamped)
        float blend = 1.0f;        // share of the compressed sound, 0..1
    };

    Compressor() noexcept;

    /** Stores the sample rate (0 or less means 44100), derives the detector and smoother
        coefficients, applies the default record and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears the detector and the gain reduction; the next make-up value is taken at once. */
    void reset() noexcept;

    /** Clamps every field (NaN counts as the field's default; a non-finite level as 0 dB)
        and derives threshold, ratio, coefficients and make-up. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    float getThresholdDb() const noexcept   { return thresholdDb; }
    float getRatio() const noexcept         { return ratio; }
    float getMakeUpTarget() const noexcept  { return makeUp.target; }

    /** Static gain reduction in dB of a level that lies overDb above the threshold. */
    static float staticReductionDb (float overDb, float ratio, float kneeDb) noexcept;

private:
    double sampleRate = 44100.0;
    float thresholdDb = -25.0f;
    float ratio = 6.75f;
    const float kneeDb = 8.0f;
    OnePoleSmoother makeUp;
    float blend = 1.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 1.0f;
    float smoothedReductionDb = 0.0f;
    AttackRelease detector;
    float envelope = 0.0f;
};

} // namespace zarnel
