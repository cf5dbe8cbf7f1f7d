#pragma once

#include "dsp/DelayLine.h"
#include "dsp/XorShift32.h"

namespace zarnel
{

/** The worn-tape effect ("lofi").

    The input runs through a short delay whose time drifts with wow (0.45 Hz plus slow noise)
    and wobbles with flutter (7.3 Hz plus faster noise), then through a tanh tape saturation,
    an age-dependent band limit (two low-passes and a high-pass), random dropouts and hiss.
    Left and right each have their own delay line and filters but share the delay time, the
    dropout gain and the hiss.

    The random source is seeded once, at construction, and runs on across prepare and reset.
    prepare is the only operation that allocates; process is allocation- and lock-free.
*/
class Morvess
{
public:
    struct Params
    {
        float wow = 0.4f;      // depth of the slow pitch drift, 0..1
        float flutter = 0.3f;  // depth of the fast pitch wobble, 0..1
        float sat = 0.3f;      // tape saturation, 0..1
        float age = 0.3f;      // wear: band limit, hiss and dropouts, 0..1
        float mix = 1.0f;      // wet share, 0..1
    };

    static constexpr std::uint32_t randomSeed = 0x1B873593u;

    Morvess() noexcept;

    /** Stores the sample rate (0 or less means 44100), sizes the delay lines, computes the
        fixed coefficients, applies the default record and resets. */
    void prepare (double sampleRate);

    /** Clears the lines, filters, noise states, dropout state and oscillator phases. The
        random state is left as it is. */
    void reset() noexcept;

    /** Clamps every field to 0..1 and derives the coefficients; takes effect at the next
        sample without smoothing. A NaN field counts as its default. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The length of each delay line in samples (0 before prepare). */
    int getLineLength() const noexcept { return lines[0].getSize(); }

private:
    struct ChannelFilters
    {
        float lowPass1 = 0.0f, lowPass2 = 0.0f, highPass = 0.0f;
    };

    double sampleRate = 44100.0;
    DelayLine lines[2];
    ChannelFilters channels[2];

    float wowNoise = 0.0f, flutterNoise = 0.0f, hissNoise = 0.0f;
    float dropoutGain = 1.0f, dropoutTarget = 1.0f;
    int dropoutCounter = 0;

    double wowPhase = 0.0, flutterPhase = 0.4;
    double wowIncrement = 0.0, flutterIncrement = 0.0;

    XorShift32 random { randomSeed };

    // From the parameters.
    float wow = 0.4f, flutter = 0.3f, mix = 1.0f;
    float drive = 1.0f, makeUp = 1.0f, hissLevel = 0.0f, dropoutProbability = 0.0f;
    float coefficientA = 1.0f, coefficientB = 1.0f, coefficientC = 0.0f;

    // Fixed, from the sample rate.
    float wowNoiseCoefficient = 0.0f, flutterNoiseCoefficient = 0.0f;
    float hissCoefficient = 0.0f, dropoutCoefficient = 0.0f;

    float onePoleCoefficient (double hertz) const noexcept;
    void computeFixedCoefficients() noexcept;
};

} // namespace zarnel
