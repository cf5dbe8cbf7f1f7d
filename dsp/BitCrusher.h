#pragma once

namespace zarnel
{

/** The bit-depth reducer ("crush").

    Holds the input at a reduced sample rate, rounds each held sample to a reduced bit depth
    and smooths the result with a trapezoidal state-variable low-pass whose cut-off follows
    the tone control; the wet share is mixed with the dry input. Left and right run through
    the same hold clock, each with its own held sample and filter.

    Usable after prepare; prepare is the only operation that may allocate (it does not).
    Allocation-free and lock-free on the audio thread.
*/
class Pexlor
{
public:
    struct Params
    {
        float bits = 8.0f;     // bit depth, used as given (not rounded), 1..16
        float rate = 8000.0f;  // hold rate in Hz, 50..sample rate
        float tone = 0.7f;     // 0 dark (600 Hz) .. 1 bright (18 kHz)
        float mix = 1.0f;      // wet share, 0..1
    };

    Pexlor() noexcept;

    /** Stores the sample rate (0 or less means 44100), applies the default record and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears both filters and held samples; the next sample is captured at once. */
    void reset() noexcept;

    /** Clamps every field and derives the hold increment, quantisation scale and filter
        coefficients. The filters keep their integrator states. A NaN field counts as its
        default. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    struct LowPass
    {
        float k = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
        float ic1eq = 0.0f, ic2eq = 0.0f;

        float process (float x) noexcept
        {
            const float d = x - ic2eq;
            const float u1 = a1 * ic1eq + a2 * d;
            const float lp = ic2eq + a2 * ic1eq + a3 * d;
            ic1eq = 2.0f * u1 - ic1eq;
            ic2eq = 2.0f * lp - ic2eq;
            return lp;
        }
    };

    double sampleRate = 44100.0;
    LowPass filters[2];
    float held[2] = { 0.0f, 0.0f };
    float phase = 1.0f;
    float increment = 1.0f;
    float scale = 128.0f;   // 2^(bits - 1)
    float mix = 1.0f;
};

} // namespace zarnel
