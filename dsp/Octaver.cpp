/*
 * Derives two lower voices and one upper voice from the mono sum and adds them equally to both
 * channels. The lower voices come from flipping the sign of the filtered fundamental at its rising
 * crossings, the upper one from rectifying the input. Filters and sign state run on even at level
 * 0, so a voice that is turned up joins in step.
 */
#include "dsp/Octaver.h"

#include <cmath>

namespace zarnel
{

void Octaver::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);

    lowPassA.setFrequency (500.0, sampleRate);
    lowPassB.setFrequency (500.0, sampleRate);
    sub1LowPass.setFrequency (900.0, sampleRate);
    sub2LowPass.setFrequency (600.0, sampleRate);
    upInput.setFrequency (4000.0, sampleRate);
    fundamentalEdge.setFrequency (50.0, sampleRate);
    rectifierDc.setFrequency (60.0, sampleRate);

    attack = effect::coefficientFromMilliseconds (sampleRate, 1.0f);
    release = effect::coefficientFromMilliseconds (sampleRate, 60.0f);

    levels = Params();
    reset();
}

void Octaver::reset() noexcept
{
    LowPass::clear ({ &lowPassA, &lowPassB, &sub1LowPass, &sub2LowPass, &upInput, &fundamentalEdge, &rectifierDc });
    envelope = 0.0f;
    triggerHigh = false;
    sub1Sign = 1.0f;
    sub2Sign = 1.0f;
}

void Octaver::setParams (Params p) noexcept
{
    const Params defaults;
    levels.sub1 = effect::clampOrDefault (p.sub1, 0.0f, 1.0f, defaults.sub1);
    levels.sub2 = effect::clampOrDefault (p.sub2, 0.0f, 1.0f, defaults.sub2);
    levels.up = effect::clampOrDefault (p.up, 0.0f, 1.0f, defaults.up);
    levels.dry = effect::clampOrDefault (p.dry, 0.0f, 1.0f, defaults.dry);
}

void Octaver::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float m = (left[i] + right[i]) * 0.5f;

        // The fundamental region, about 50..500 Hz.
        const float s = lowPassB.process (lowPassA.process (m));
        const float fund = s - fundamentalEdge.process (s);

        const float a = std::abs (fund);
        envelope += (a - envelope) * (a > envelope ? attack : release);
        // The threshold follows the level, so ripples below a fifth of the envelope do not count
        // as cycles; the small constant keeps a floor under it once the envelope has died away.
        const float threshold = 0.2f * envelope + 1.0e-5f;

        if (triggerHigh)
        {
            if (fund < -threshold)
                triggerHigh = false;
        }
        else if (fund > threshold)
        {
            triggerHigh = true;

            // sub1Sign flips on every trigger and sub2Sign on every second one, so their patterns
            // repeat after two and four cycles. For a 110 Hz note that is 55 Hz and 27.5 Hz.
            if (sub1Sign < 0.0f)
                sub2Sign = -sub2Sign;

            sub1Sign = -sub1Sign;
        }

        const float u = upInput.process (m);
        const float s1 = sub1LowPass.process (fund * sub1Sign);
        const float s2 = sub2LowPass.process (fund * sub2Sign);

        // Rectifying folds the negative half-waves up, so a sine repeats twice per cycle; the
        // offset this adds is taken out by the next line.
        const float r = std::abs (u);
        const float up = r - rectifierDc.process (r);

        const float wet = 2.6f * levels.sub2 * s2 + 2.2f * levels.sub1 * s1 + 1.6f * levels.up * up;
        left[i] = left[i] * levels.dry + wet;
        right[i] = right[i] * levels.dry + wet;
    }
}

} // namespace zarnel
