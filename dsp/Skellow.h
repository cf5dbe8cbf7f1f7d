#pragma once

namespace zarnel
{

/** The carrier multiplier and frequency shifter ("ring").

    Mode 0 multiplies the input by a sine carrier. Modes 1 and 2 shift every frequency of the
    input up or down by the carrier frequency: an IIR Hilbert transformer (two branches of four
    second-order allpass stages, branch A delayed by one sample) splits the input into two
    signals 90 degrees apart, which are multiplied by the carrier's cosine and sine and summed
    so that one sideband cancels. The previous wet output can be fed back into the input.

    Left and right have their own allpass and feedback states and share one carrier, whose
    frequency glides towards its target over 30 ms.

    Usable after prepare; nothing here allocates. Allocation-free and lock-free on the audio
    thread.
*/
class Skellow
{
public:
    struct Params
    {
        int mode = 0;          // 0 carrier multiplication, 1 shift up, any other value shift down
        float freq = 440.0f;   // carrier frequency in Hz, 0.1 .. 0.45 x sample rate
        float feedback = 0.0f; // share of the previous output added to the input, 0 .. 0.9
        float mix = 0.5f;      // wet share, 0 .. 1
    };

    /** Set up for 44.1 kHz with no frequency glide. */
    Skellow() noexcept;

    /** Stores the sample rate (0 or less means 44100), derives the glide coefficient, applies
        the default record and clears every state. */
    void prepare (double sampleRate) noexcept;

    /** Clears the allpass, delay and feedback states, restarts the carrier at phase 0 and puts
        its frequency straight onto the record's (clamped) frequency. */
    void reset() noexcept;

    /** Stores the record and clamps feedback, mix and the carrier target; NaN fields take
        their lower limit. The carrier glides to the new target. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** Allpass coefficient in use: stages 0 to 3 are branch A, 4 to 7 branch B; 0 otherwise. */
    float getAllpassCoefficient (int stage) const noexcept;

private:
    static constexpr int numStages = 4;

    struct AllpassStage
    {
        float a = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

        // (a - z^-2) / (1 - a z^-2)
        float process (float in) noexcept
        {
            const float out = a * (in + y2) - x2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = out;
            return out;
        }

        void clear() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
    };

    struct Channel
    {
        AllpassStage branchA[numStages];
        AllpassStage branchB[numStages];
        float delayedA = 0.0f;
        float feedbackState = 0.0f;
    };

    void setCoefficients() noexcept;
    void clearStates() noexcept;

    double sampleRate = 44100.0;
    Params params;
    Channel channels[2];
    double targetFrequency = 440.0;
    double currentFrequency = 440.0;
    double phase = 0.0;
    double smoothing = 1.0;
};

} // namespace zarnel
