/*
 * Multiplies a stereo signal by a sine carrier or shifts its frequencies, in place and sample by
 * sample. setParams stores the settings and a target frequency; process glides currentFrequency
 * towards it and advances one phase that serves both channels. Each channel feeds its own previous
 * wet sample back into its input. The frequency limit, the glide and the phase step all depend on
 * the rate stored by prepare, so it comes before the other calls.
 */
#include "dsp/Skellow.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    // Branch A stages 1-4, then branch B stages 1-4. The pair is 90 degrees apart within
    // about half a degree from 100 Hz to 15 kHz at 44.1 kHz; the band scales with the rate.
    // Moving each stage's corner to keep it in hertz would detune the stages against the
    // one-sample delay of branch A, which is why the same values serve at every rate.
    constexpr float baseCoefficients[8] = { 0.4794009f, 0.8762185f, 0.97659755f, 0.9974992f,
                                            0.1617585f, 0.7330289f, 0.94534963f, 0.9905992f };

    /** Limits v to lo..hi; NaN gives lo. */
    float clampOrLow (float v, float lo, float hi) noexcept
    {
        // A NaN fails this comparison and so ends at lo instead of reaching std::min.
        return v > lo ? std::min (v, hi) : lo;
    }
}

Skellow::Skellow() noexcept
{
    setCoefficients();
}

void Skellow::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // One-pole step with a 30 ms time constant: at 44100 Hz each sample covers about 0.00076 of
    // the remaining distance.
    smoothing = 1.0 - std::exp (-1.0 / (sampleRate * 30.0 * 0.001));

    params = Params {};
    clearStates();
    targetFrequency = params.freq;
    currentFrequency = params.freq;
}

void Skellow::setCoefficients() noexcept
{
    for (auto& ch : channels)
    {
        for (int i = 0; i < numStages; ++i)
        {
            ch.branchA[i].a = baseCoefficients[i];
            ch.branchB[i].a = baseCoefficients[numStages + i];
        }
    }
}

void Skellow::clearStates() noexcept
{
    // Only the signal memories are zeroed; the coefficients set by the constructor stay in the
    // stages.
    for (auto& ch : channels)
    {
        for (auto& stage : ch.branchA)
            stage.clear();

        for (auto& stage : ch.branchB)
            stage.clear();

        ch.delayedA = 0.0f;
        ch.feedbackState = 0.0f;
    }

    phase = 0.0;
}

void Skellow::reset() noexcept
{
    clearStates();
    targetFrequency = clampOrLow (params.freq, 0.1f, (float) (0.45 * sampleRate));
    currentFrequency = targetFrequency;
}

void Skellow::setParams (Params newParams) noexcept
{
    params = newParams;
    params.feedback = clampOrLow (params.feedback, 0.0f, 0.9f);
    params.mix = clampOrLow (params.mix, 0.0f, 1.0f);
    // Only the target is limited: params.freq keeps the value as passed, which is why reset clamps
    // it again.
    targetFrequency = clampOrLow (params.freq, 0.1f, (float) (0.45 * sampleRate));
}

float Skellow::getAllpassCoefficient (int stage) const noexcept
{
    if (stage < 0 || stage >= 2 * numStages)
        return 0.0f;

    return stage < numStages ? channels[0].branchA[stage].a : channels[0].branchB[stage - numStages].a;
}

void Skellow::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    const bool multiply = params.mode == 0;
    const float sign = params.mode == 1 ? 1.0f : -1.0f;
    const float feedback = params.feedback;
    const float mix = params.mix;
    // The two pointers must name different buffers, or the second channel would process the first
    // one's output.
    float* const io[2] = { left, right };

    for (int n = 0; n < numSamples; ++n)
    {
        currentFrequency += smoothing * (targetFrequency - currentFrequency);
        phase += currentFrequency / sampleRate;
        phase -= std::floor (phase);

        const double theta = twoPi * phase;
        const float s = (float) std::sin (theta);
        const float c = (float) std::cos (theta);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& state = channels[ch];
            const float x = io[ch][n];
            // feedbackState holds the wet sample from before the mix, so the loop keeps running
            // even at a mix of 0.
            const float v = x + feedback * state.feedbackState;
            float y;

            if (multiply)
            {
                y = v * s;
            }
            else
            {
                float a = v, b = v;

                for (auto& stage : state.branchA)
                    a = stage.process (a);

                for (auto& stage : state.branchB)
                    b = stage.process (b);

                // The previous branch A output has to be taken before the new one replaces it;
                // this is the one-sample delay that the 90 degree pair relies on.
                const float delayed = state.delayedA;
                state.delayedA = a;
                y = delayed * c + sign * b * s;
            }

            state.feedbackState = y;
            io[ch][n] = x + mix * (y - x);
        }
    }
}

} // namespace zarnel
