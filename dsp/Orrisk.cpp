/*
 * Sweeps a chain of allpass stages in each channel from one modulation signal, so left and right
 * get the same coefficients. For each sample process turns the LFO into a lamp level, the lamp
 * into a photocell level and that into a frequency scale. prepare stores the rate first because
 * setParams divides by it.
 */
#include "dsp/Orrisk.h"

#include <cmath>

namespace zarnel
{

using modulation::clampOrLow;

Orrisk::Orrisk() noexcept
{
    prepare (44100.0);
}

void Orrisk::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    lampCoefficient = modulation::onePoleCoefficient (0.012, sampleRate);
    brighteningCoefficient = modulation::onePoleCoefficient (0.003, sampleRate);
    darkeningCoefficient = modulation::onePoleCoefficient (0.035, sampleRate);
    setParams (Params {});
    reset();
}

void Orrisk::reset() noexcept
{
    for (auto& channel : stages)
        for (auto& stage : channel)
            stage.s = 0.0f;

    lfo.phase = 0.0;
    lamp = 0.0f;
    photocell = 0.0f;
    coefficientUpdate.countdown = 0;
}

void Orrisk::setParams (Params newParams) noexcept
{
    params.rate = clampOrLow (newParams.rate, 0.05f, 20.0f);
    params.intensity = clampOrLow (newParams.intensity, 0.0f, 1.0f);
    params.vibrato = newParams.vibrato;

    lfo.increment = (double) params.rate / sampleRate;
}

void Orrisk::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    const double range = 2.3 * params.intensity;
    const bool vibrato = params.vibrato;
    float* io[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = lfo.next();
        const auto u = (float) (0.5 + 0.5 * std::sin (modulation::twoPi * phase));
        // The power of 1.5 holds the lamp dim for longer: u = 0.5 gives about 0.35, while 0 and 1
        // stay put.
        const float drive = u * std::sqrt (u);

        lamp += lampCoefficient * (drive - lamp);
        photocell += (lamp > photocell ? brighteningCoefficient : darkeningCoefficient) * (lamp - photocell);

        if (coefficientUpdate.due())
        {
            // Level 0.5 leaves the base frequencies unscaled. At intensity 1, level 1 scales by
            // exp (1.15), about 3.16, which moves the 120 Hz stage to about 379 Hz.
            const double scale = std::exp (((double) photocell - 0.5) * range);

            for (int k = 0; k < numStages; ++k)
            {
                const float a = modulation::AllpassStage::coefficientFor (baseFrequencies[k] * scale, sampleRate);
                stages[0][k].a = a;
                stages[1][k].a = a;
            }
        }

        for (int c = 0; c < 2; ++c)
        {
            const float x = io[c][i];
            float y = x;

            for (auto& stage : stages[c])
                y = stage.process (y);

            // Halving the sum keeps unity gain where chain and input are in phase.
            io[c][i] = vibrato ? y : (x + y) * 0.5f;
        }
    }
}

} // namespace zarnel
