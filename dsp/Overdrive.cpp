/*
 * Clips the upper part of each channel and adds it to the unfiltered input before the tone and
 * output stages. setParams turns the record into gain targets and a tone coefficient, and process
 * moves the gains towards those targets sample by sample. The tone limit depends on the sample
 * rate, so prepare stores the rate before it applies the defaults.
 */
#include "dsp/Overdrive.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

Overdrive::Overdrive() noexcept
{
    prepare (44100.0);
}

void Overdrive::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);

    for (auto& ch : channels)
    {
        ch.split720.setFrequency (720.0, sampleRate);
        ch.smooth6500.setFrequency (6500.0, sampleRate);
        ch.post9000.setFrequency (9000.0, sampleRate);
        ch.clipper.negativeSlope = negativeSlope;
    }

    // The defaults are taken at once, and the first setParams after the reset jumps again.
    gains.prepare (sampleRate);
    setParams (Params {});
    reset();
}

void Overdrive::reset() noexcept
{
    for (auto& ch : channels)
    {
        effect::OnePoleLowPass::clear ({ &ch.split720, &ch.smooth6500, &ch.tone, &ch.post9000 });
        ch.clipper.clear();
    }

    gains.rearm();
}

void Overdrive::setParams (Params p) noexcept
{
    const Params defaults;
    const auto d = effect::clampOrDefault (p.drive, 0.0f, 1.0f, defaults.drive);
    const auto t = effect::clampOrDefault (p.tone, 0.0f, 1.0f, defaults.tone);
    const auto levelDb = effect::finiteOr (p.levelDb, defaults.levelDb);

    // The square gives finer control at low settings: drive 0, 0.5 and 1 give gains of 2, 42 and
    // 162.
    gains.input.setTarget (2.0f + 160.0f * d * d);

    // 700 .. 6300 Hz on a logarithmic scale.
    const auto toneFrequency = std::clamp (700.0 * std::pow (9.0, (double) t), 1.0, 0.49 * sampleRate);

    // Unlike the gains, this coefficient is set without a ramp. Tone 0.5 gives 700 * 3 = 2100 Hz.
    for (auto& ch : channels)
        ch.tone.setFrequency (toneFrequency, sampleRate);

    // The loudness the drive adds is taken back by up to about 7.9 dB and a factor 0.9 .. 0.55.
    gains.output.setTarget (std::pow (10.0f, (levelDb - 8.0f * (1.0f - std::exp (-4.0f * d))) * 0.05f)
                            * (0.9f - 0.35f * d));
}

void Overdrive::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    float* const buffers[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // Both gains advance once per frame, outside the channel loop, so left and right get equal
        // values and the ramp keeps its length.
        const auto drive = gains.input.next();
        const auto level = gains.output.next();

        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[c];
            const auto x = buffers[c][i];

            const auto high = x - ch.split720.process (x);
            const auto y = ch.clipper.process (high * drive);
            // The negative half saturates near -1.18, so it adds at most about -0.65 here.
            const auto clipped = ch.smooth6500.process (0.55f * y);
            const auto toned = ch.tone.process (clipped + x);

            buffers[c][i] = ch.post9000.process (toned) * level;
        }
    }
}

} // namespace zarnel
