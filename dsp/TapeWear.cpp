/*
 * Delays, saturates, band-limits and roughens two channels in place, one sample at a time. prepare
 * stores the rate first because every coefficient and increment derives from it, then applies the
 * default parameters, so a caller's own setParams has to follow prepare. setParams only derives
 * values for process to read and leaves delay lines, filters and phases alone. Delay time, dropout
 * gain and hiss are computed once per sample for both channels, while each channel has its own
 * line and filters.
 */
#include "dsp/TapeWear.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr double twoPi = 6.28318530717958647692;

    float clampUnit (float value, float fallback) noexcept
    {
        // std::clamp would hand a NaN straight back, because its comparisons are all false, so the
        // NaN is caught first. Infinities clamp to 0 or 1.
        if (std::isnan (value))
            return fallback;

        return std::clamp (value, 0.0f, 1.0f);
    }
}

Morvess::Morvess() noexcept
{
    computeFixedCoefficients();
    setParams (Params {});
}

float Morvess::onePoleCoefficient (double hertz) const noexcept
{
    // The clamp keeps the cut-off below half the rate and the result between 0 and 1. At 44100 Hz,
    // 30 Hz gives 1 - exp(-0.00427), about 0.0043.
    const double f = std::clamp (hertz, 1.0, 0.49 * sampleRate);
    return (float) (1.0 - std::exp (-twoPi * f / sampleRate));
}

void Morvess::computeFixedCoefficients() noexcept
{
    wowNoiseCoefficient = onePoleCoefficient (1.0);
    flutterNoiseCoefficient = onePoleCoefficient (30.0);
    hissCoefficient = onePoleCoefficient (6000.0);
    dropoutCoefficient = onePoleCoefficient (25.0);
    wowIncrement = 0.45 / sampleRate;
    flutterIncrement = 7.3 / sampleRate;
}

void Morvess::prepare (double newSampleRate)
{
    // A NaN rate also fails the comparison and becomes 44100.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const int minimumLength = std::max (1, (int) (0.05 * sampleRate)) + 8;

    for (auto& line : lines)
        line.prepare (minimumLength);

    computeFixedCoefficients();
    setParams (Params {});
    reset();
}

void Morvess::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    for (auto& c : channels)
        c = ChannelFilters {};

    wowNoise = 0.0f;
    flutterNoise = 0.0f;
    hissNoise = 0.0f;
    dropoutGain = 1.0f;
    dropoutTarget = 1.0f;
    dropoutCounter = 0;
    wowPhase = 0.0;
    // Starts away from wowPhase so that the two oscillators do not begin in step; the member
    // initialiser holds the same value.
    flutterPhase = 0.4;
}

void Morvess::setParams (Params p) noexcept
{
    const Params defaults;

    wow = clampUnit (p.wow, defaults.wow);
    flutter = clampUnit (p.flutter, defaults.flutter);
    const float sat = clampUnit (p.sat, defaults.sat);
    const float age = clampUnit (p.age, defaults.age);
    mix = clampUnit (p.mix, defaults.mix);

    // Drive runs from 1 to 8 and make-up from 1 to 1.6; at sat 0.3 they are 3.1 and 1.18.
    drive = 1.0f + 7.0f * sat;
    makeUp = 1.0f + 0.6f * sat;

    // Falls exponentially from 18000 Hz at age 0 to 2160 Hz at age 1. The second low-pass sits 1.4
    // times higher: 25200 Hz at age 0, which onePoleCoefficient limits to 21609 Hz at a 44100 Hz
    // rate.
    const double bandTop = 18000.0 * std::pow (0.12, (double) age);
    coefficientA = onePoleCoefficient (bandTop);
    coefficientB = onePoleCoefficient (1.4 * bandTop);
    coefficientC = onePoleCoefficient (30.0 + 220.0 * (double) age);

    hissLevel = 0.012f * age * age;
    // A chance per sample, scaled by the rate so that the chance per second stays the same. At age
    // 1 it is 4.0e-5 x 48000, about 1.9 dropouts per second of waiting time.
    dropoutProbability = (float) (4.0e-5 * (double) age * age * age * 48000.0 / sampleRate);
}

void Morvess::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    // At 44100 Hz the base is about 529 samples, and full wow swings it by about 141 either way
    // before the noise is added.
    const auto base = (float) (0.012 * sampleRate);
    const auto wowDepth = (float) ((double) wow * 0.0032 * sampleRate);
    const auto flutterDepth = (float) ((double) flutter * 0.00028 * sampleRate);
    const int dropoutLength = (int) (0.04 * sampleRate);
    // A one-pole low-pass passes less of the noise power as the rate rises, so its output is
    // scaled back up by the square root of the rate: 1 at 48 kHz, 1.41 at 96 kHz.
    const auto s = (float) std::sqrt (sampleRate / 48000.0);
    // The max keeps the upper bound of the later clamp from dropping below its lower bound of 1,
    // which std::clamp does not allow.
    const auto readLimit = (float) std::max (1, lines[0].getMask() - 4);
    // Dividing by the drive cancels its gain on quiet signals, leaving only the make-up. Loud
    // signals level off at makeUp / drive, which is 0.2 at full saturation.
    const float saturationGain = makeUp / drive;

    float* io[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // 1. Slow and fast delay noise.
        wowNoise += wowNoiseCoefficient * (random.nextSigned() - wowNoise);
        flutterNoise += flutterNoiseCoefficient * (random.nextSigned() - flutterNoise);

        // 2. Oscillators: this sample uses the phases before they advance.
        const double wowAngle = twoPi * wowPhase;
        const double flutterAngle = twoPi * flutterPhase;
        wowPhase += wowIncrement;
        wowPhase -= std::floor (wowPhase);
        flutterPhase += flutterIncrement;
        flutterPhase -= std::floor (flutterPhase);

        // 3. Delay time.
        const float delay = base
                          + wowDepth * ((float) std::sin (wowAngle) + 8.0f * s * wowNoise)
                          + flutterDepth * ((float) std::sin (flutterAngle) + 2.0f * s * flutterNoise);
        const float readDelay = std::clamp (delay, 1.0f, readLimit);

        // 4. Dropouts.
        if (dropoutCounter > 0)
        {
            // No new dropout is drawn while one is counting down, so dropouts cannot overlap. At
            // zero only the target returns to 1; the gain then climbs back through its one-pole.
            if (--dropoutCounter == 0)
                dropoutTarget = 1.0f;
        }
        else
        {
            const float r3 = random.nextSigned();

            // Maps the draw from -1..1 to 0..1. The comparison is strict, so a probability of 0
            // (age 0) starts nothing even on a draw of -1.
            if (dropoutProbability > (r3 + 1.0f) * 0.5f)
            {
                dropoutCounter = dropoutLength;
                const float r4 = random.nextSigned();
                // Gives a held gain of 0.15 to 0.55; a draw of 0 gives 0.35.
                dropoutTarget = 0.15f + 0.4f * (r4 + 1.0f) * 0.5f;
            }
        }

        // 5. Dropout gain.
        dropoutGain += dropoutCoefficient * (dropoutTarget - dropoutGain);

        // 6. Hiss, shared by both channels.
        hissNoise += hissCoefficient * (random.nextSigned() - hissNoise);
        const float hiss = hissLevel * s * hissNoise;

        // 7. Each channel.
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = io[ch][i];
            auto& line = lines[ch];
            auto& f = channels[ch];

            // Written whatever the mix, so the line already holds recent input when the mix is
            // raised from 0.
            line.write (x);
            float y = line.readCubic (readDelay);
            y = std::tanh (drive * y) * saturationGain;

            f.lowPass1 += coefficientA * (y - f.lowPass1);
            f.lowPass2 += coefficientB * (f.lowPass1 - f.lowPass2);
            f.highPass += coefficientC * (f.lowPass2 - f.highPass);
            // Subtracting the slow follower removes the lows, which makes the high-pass.
            const float band = f.lowPass2 - f.highPass;

            // Hiss is added after the dropout gain, so it carries on at full level while the
            // signal dips.
            const float wet = band * dropoutGain + hiss;
            io[ch][i] = x + mix * (wet - x);
        }
    }
}

} // namespace zarnel
