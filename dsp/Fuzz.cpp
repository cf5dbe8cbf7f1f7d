#include "dsp/Fuzz.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

Fuzz::Fuzz() noexcept
{
    prepare (44100.0);
}

void Fuzz::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);

    for (auto& ch : channels)
    {
        ch.split90.setFrequency (90.0, sampleRate);
        ch.dcBlocker20.setFrequency (20.0, sampleRate);
        ch.toneLow800.setFrequency (800.0, sampleRate);
        ch.preClip7000.setFrequency (7000.0, sampleRate);
        ch.toneSplit1200.setFrequency (1200.0, sampleRate);
        ch.clipper.negativeSlope = negativeSlope;
    }

    // The defaults are taken at once, and the first setParams after the reset jumps again.
    gains.prepare (sampleRate);
    setParams (Params {});
    reset();
}

void Fuzz::reset() noexcept
{
    for (auto& ch : channels)
    {
        effect::OnePoleLowPass::clear ({ &ch.split90, &ch.dcBlocker20, &ch.toneLow800, &ch.preClip7000, &ch.toneSplit1200 });
        ch.clipper.clear();
    }

    gains.rearm();
}

void Fuzz::setParams (Params p) noexcept
{
    const Params defaults;
    const auto a = effect::clampOrDefault (p.amount, 0.0f, 1.0f, defaults.amount);
    const auto b = effect::clampOrDefault (p.bias, 0.0f, 1.0f, defaults.bias);

    gains.input.setTarget (6.0f + 600.0f * a * a);
    gateWidth = 0.012f * b * b;
    biasOffset = 0.35f * b;
    tone = effect::clampOrDefault (p.tone, 0.0f, 1.0f, defaults.tone);
    gains.output.setTarget (std::pow (10.0f, effect::finiteOr (p.levelDb, defaults.levelDb) * 0.05f) * 0.22f);
}

void Fuzz::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    float* const buffers[2] = { left, right };

    // The clipper's static output at the bias point, removed so that silence stays centred.
    const auto staticOutput = (float) std::tanh ((double) biasOffset);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = gains.input.next();
        const auto level = gains.output.next();

        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[c];
            const auto x = buffers[c][i];

            // High-passed at 90 Hz, then a dead zone of the gate width in front of the clipper.
            // Written so that a non-finite sample passes on: were it zeroed here, the poisoned
            // filter state would silence the fuzz for good without anyone noticing.
            const auto h = x - ch.split90.process (x);
            const auto magnitude = std::abs (h);
            const auto e = magnitude <= gateWidth ? 0.0f : std::copysign (magnitude - gateWidth, h);
            const auto pre = ch.preClip7000.process (e);

            const auto y = ch.clipper.process (pre * gain + biasOffset) - staticOutput;
            const auto z = y - ch.dcBlocker20.process (y);

            const auto low = ch.toneLow800.process (z);
            const auto high = z - ch.toneSplit1200.process (z);

            buffers[c][i] = (high * tone + low * (1.0f - tone)) * level * 1.6f;
        }
    }
}

} // namespace zarnel
