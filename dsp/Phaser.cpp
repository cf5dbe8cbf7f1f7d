/*
 * Filters two channels through allpass chains whose corner frequency follows a sine LFO, and mixes
 * the result with the dry input. setParams clamps the settings and turns the rate into an LFO step
 * per sample; process advances the LFO, refreshes the coefficients when due and runs the chains.
 * prepare stores the sample rate before it calls setParams, because the LFO step is divided by it.
 */
#include "dsp/Phaser.h"

#include <cmath>

namespace zarnel
{

using modulation::clampOrLow;

Phaser::Phaser() noexcept
{
    prepare (44100.0);
}

void Phaser::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    setParams (Params {});
    reset();
}

void Phaser::reset() noexcept
{
    for (auto& channel : channels)
    {
        for (auto& stage : channel.stages)
            stage.s = 0.0f;

        channel.feedbackState = 0.0f;
    }

    lfo.phase = 0.0;
    coefficientUpdate.countdown = 0;
}

void Phaser::setParams (Params newParams) noexcept
{
    params.rate = clampOrLow (newParams.rate, 0.01f, 20.0f);
    params.depth = clampOrLow (newParams.depth, 0.0f, 1.0f);
    params.feedback = clampOrLow (newParams.feedback, 0.0f, 0.95f);
    params.stages = newParams.stages < 2 ? 2 : (newParams.stages > maxStages ? maxStages : newParams.stages);
    params.mix = clampOrLow (newParams.mix, 0.0f, 1.0f);

    lfo.increment = (double) params.rate / sampleRate;
}

void Phaser::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    const int stageCount = params.stages;
    const float feedback = params.feedback;
    const float mix = params.mix;
    const double depth = params.depth;

    float* io[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // The LFO advances on every sample, even when no coefficient update is due, since its
        // increment is a step per sample.
        const double phase = lfo.next();

        if (coefficientUpdate.due())
        {
            for (int c = 0; c < 2; ++c)
            {
                const double s = std::sin (modulation::twoPi * (phase + 0.2 * c));
                // At depth 1 the exponent runs from 0 to 1, giving 160 Hz, 800 Hz and 4000 Hz for
                // s = -1, 0 and 1; at depth 0 it stays at 800 Hz.
                const double f = 160.0 * std::pow (25.0, 0.5 + 0.5 * depth * s);
                const float a = modulation::AllpassStage::coefficientFor (f, sampleRate);

                for (int k = 0; k < stageCount; ++k)
                    channels[c].stages[k].a = a;
            }
        }

        for (int c = 0; c < 2; ++c)
        {
            auto& channel = channels[c];
            const float x = io[c][i];
            // The chain output of the previous sample is fed back, so the loop holds one sample of
            // delay.
            float y = x + feedback * channel.feedbackState;

            for (int k = 0; k < stageCount; ++k)
                y = channel.stages[k].process (y);

            channel.feedbackState = y;
            io[c][i] = (1.0f - mix) * x + mix * y;
        }
    }
}

} // namespace zarnel
