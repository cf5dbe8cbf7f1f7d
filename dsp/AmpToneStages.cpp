// The amp chain's preamp, tone stack and power amp.

#include "dsp/AmpChain.h"

#include "dsp/RbjDesign.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr float twoPi = 6.28318530717958647692f;
    constexpr float pi = 3.14159265358979323846f;

    double validRate (double rate) noexcept
    {
        return rate > 0.0 ? rate : 44100.0;
    }

    // Clamps to 0..1; a NaN lands at 0.
    float clampUnit (float v) noexcept
    {
        return v > 0.0f ? std::min (v, 1.0f) : 0.0f;
    }

    // The cookbook amplitude A for a control centred at 0.5 that spans spanDb in all.
    float amplitudeFor (float control, float spanDb) noexcept
    {
        // At 0.5 the exponent is zero and the filter is flat. A control of 1 with a span of 24
        // gives 10^0.3, about 2, which is a boost of 12 dB since the filter's gain is A squared.
        return std::pow (10.0f, (control - 0.5f) * spanDb / 40.0f);
    }

    struct Voicing
    {
        float gainDb;     // total gain at full drive with two stages
        float highPassHz; // coupling high-pass of every stage
        float lowPassHz;  // low-pass of every stage
    };

    constexpr Voicing voicings[4] = {
        { 24.0f,  30.0f, 12000.0f },   // Clean
        { 42.0f,  70.0f,  9000.0f },   // Crunch
        { 56.0f, 110.0f,  7500.0f },   // Lead
        { 68.0f, 160.0f,  6500.0f },   // Metal
    };
}

//==============================================================================
void AmpChain::Preamp::prepare (double newSampleRate) noexcept
{
    sampleRate = validRate (newSampleRate);
    const auto rate = (float) sampleRate;

    // Pole of a DC blocker with its corner near 5 Hz, about 0.99935 at 48000 Hz. The clamp keeps
    // it below 1, so the stored output decays.
    dcPole = std::clamp (1.0f - 10.0f * pi / rate, 0.9f, 0.99999f);
    gainSmoother.coefficient = 1.0f - std::exp (-1.0f / (rate * 0.015f));

    for (auto& stage : stageStates)
        stage = {};

    dcPreviousInput = dcPreviousOutput = 0.0f;

    // Crunch at drive 0.4, two stages, clip 0.2, bias 0.35.
    stageCount = 2;
    // Worked from the formula in setParams: 0.4 * 42 dB * (0.2 * 2 + 0.6) / 2 stages / 20 = 0.42,
    // a gain of about 2.63 per stage.
    stageGain = std::pow (10.0f, 0.42f);
    gainSmoother.target = gainSmoother.current = stageGain;
    gainSmoother.initialised = true;
    clipBlend = 0.2f;
    halfBias = 0.175f;
    tanhHalfBias = std::tanh (halfBias);
    setFilters (voicings[1].highPassHz, voicings[1].lowPassHz);
}

// Clears signal history only; stage count, clip, bias and filter coefficients stay as last set.
void AmpChain::Preamp::reset() noexcept
{
    for (auto& stage : stageStates)
        stage = {};

    dcPreviousInput = dcPreviousOutput = 0.0f;
    gainSmoother.initialised = false;
}

void AmpChain::Preamp::setFilters (float highPassHz, float lowPassHz) noexcept
{
    const auto rate = (float) sampleRate;
    highPassCoefficient = 1.0f / (1.0f + twoPi * highPassHz / rate);
    lowPassCoefficient = 1.0f - std::exp (-twoPi * std::min (0.45f * rate, lowPassHz) / rate);
}

void AmpChain::Preamp::setParams (int voice, float drive, int stages, float clip, float bias) noexcept
{
    // An index outside the table is pulled to the nearest voicing, so the lookup stays in bounds.
    const auto& voicing = voicings[std::clamp (voice, 0, 3)];
    const auto d = clampUnit (drive);
    stageCount = std::clamp (stages, 1, 4);

    // Total cascade gain in dB: drive * G * (0.2 N + 0.6), spread evenly over the N stages.
    const auto n = (float) stageCount;
    // Lead at full drive with 4 stages totals 56 * 1.4 = 78.4 dB, or 19.6 dB per stage, a gain of
    // about 9.5. More stages raise the total but lower the share of each.
    gainSmoother.setTarget (std::pow (10.0f, d * voicing.gainDb * (0.2f * n + 0.6f) / n / 20.0f));

    clipBlend = clampUnit (clip);
    halfBias = 0.5f * clampUnit (bias);
    // Kept alongside halfBias so the shaper can subtract the offset the bias causes without
    // computing a tanh per sample.
    tanhHalfBias = std::tanh (halfBias);

    setFilters (voicing.highPassHz, voicing.lowPassHz);
}

float AmpChain::Preamp::process (float x) noexcept
{
    stageGain = gainSmoother.next();

    for (int i = 0; i < stageCount; ++i)
    {
        // Each stage has its own filter memory, and the output of one becomes the input of the
        // next through x.
        auto& stage = stageStates[(size_t) i];

        stage.highPassOutput = highPassCoefficient * (stage.highPassOutput + x - stage.previousInput);
        stage.previousInput = x;

        // The bias shifts the signal before clipping, so the two half-waves clip differently,
        // which adds even harmonics. Subtracting the offsets below brings a silent input back to
        // about zero.
        const auto v = stage.highPassOutput * stageGain + halfBias;
        const auto soft = fastTanh (v) - tanhHalfBias;
        const auto hard = std::clamp (v, -1.0f, 1.0f) - halfBias;
        // A blend of 0 is the pure tanh curve, 1 the pure hard clip.
        const auto shaped = soft + clipBlend * (hard - soft);

        stage.lowPassOutput += lowPassCoefficient * (shaped - stage.lowPassOutput);
        x = stage.lowPassOutput;
    }

    // Uneven clipping leaves a shifting DC offset, which this removes after the last stage.
    dcPreviousOutput = dcPole * dcPreviousOutput + (x - dcPreviousInput);
    dcPreviousInput = x;

    return 0.75f * dcPreviousOutput;
}

void AmpChain::Preamp::process (float* samples, int n, float* gains, const VectorKernels& kernels) noexcept
{
    if (n <= 0)
        return;

    // The gain curve is rendered once per block and shared by every stage, just as one smoother
    // step serves all stages in the one-sample version.
    gainSmoother.fill (gains, n);
    stageGain = gains[n - 1];

    // Running a whole block through one stage at a time is equivalent to going sample by sample,
    // because a stage needs only its own state and the previous stage's output up to the same
    // sample.
    for (int s = 0; s < stageCount; ++s)
    {
        auto& stage = stageStates[(size_t) s];

        float output = stage.highPassOutput, input = stage.previousInput;
        for (int i = 0; i < n; ++i)
        {
            output = highPassCoefficient * (output + samples[i] - input);
            // The input has to be saved before the next line overwrites it in place; the following
            // sample needs the unfiltered value.
            input = samples[i];
            samples[i] = output;
        }
        stage.highPassOutput = output;
        stage.previousInput = input;

        kernels.preampShape (samples, gains, halfBias, tanhHalfBias, clipBlend, n);

        float state = stage.lowPassOutput;
        for (int i = 0; i < n; ++i)
        {
            state += lowPassCoefficient * (samples[i] - state);
            samples[i] = state;
        }
        stage.lowPassOutput = state;
    }

    float output = dcPreviousOutput, input = dcPreviousInput;
    for (int i = 0; i < n; ++i)
    {
        output = dcPole * output + (samples[i] - input);
        input = samples[i];
        samples[i] = 0.75f * output;
    }
    dcPreviousOutput = output;
    dcPreviousInput = input;
}

//==============================================================================
void AmpChain::ToneStack::prepare (double newSampleRate) noexcept
{
    sampleRate = validRate (newSampleRate);
    reset();
    // Needs the sample rate stored above. Three controls at 0.5 leave the stack flat, and 0.45
    // puts the mid band at 1120 Hz.
    setParams (0.5f, 0.5f, 0.5f, 0.45f);
}

void AmpChain::ToneStack::reset() noexcept
{
    bassShelf.clear();
    midPeak.clear();
    trebleShelf.clear();
}

void AmpChain::ToneStack::setParams (float bass, float mid, float treble, float midFreq) noexcept
{
    // Bass and treble reach 12 dB either way and mid 9 dB, with the mid centre moving from 400 to
    // 2000 Hz.
    rbj::lowShelf (bassShelf, sampleRate, 120.0f, 1.4f, amplitudeFor (clampUnit (bass), 24.0f));
    rbj::peaking (midPeak, sampleRate, 400.0f + 1600.0f * clampUnit (midFreq), 1.8f,
                  amplitudeFor (clampUnit (mid), 18.0f));
    rbj::highShelf (trebleShelf, sampleRate, 3200.0f, 1.4f, amplitudeFor (clampUnit (treble), 24.0f));
}

float AmpChain::ToneStack::process (float x) noexcept
{
    return trebleShelf.process (midPeak.process (bassShelf.process (x)));
}

void AmpChain::ToneStack::process (float* samples, int n) noexcept
{
    bassShelf.process (samples, n);
    midPeak.process (samples, n);
    trebleShelf.process (samples, n);
}

//==============================================================================
void AmpChain::PowerAmp::prepare (double newSampleRate) noexcept
{
    sampleRate = validRate (newSampleRate);
    // The sag envelope rises in about 2 ms and recovers over about 150 ms, so the level dips
    // quickly on a hard note and swells back slowly.
    sagAttackPole = std::exp (-1.0f / ((float) sampleRate * 0.002f));
    sagReleasePole = std::exp (-1.0f / ((float) sampleRate * 0.15f));
    reset();
    setParams (0.4f, 0.25f, 0.5f, 0.5f);
}

void AmpChain::PowerAmp::reset() noexcept
{
    sagEnvelope = 0.0f;
    presenceShelf.clear();
    depthPeak.clear();
}

void AmpChain::PowerAmp::setParams (float power, float sag, float presence, float depth) noexcept
{
    driveGain = 1.0f + 7.0f * clampUnit (power);
    // Make-up by the square root splits the difference: at full power the drive is 8, so quiet
    // signals rise by about 2.8 while the tanh ceiling drops to about 0.35.
    makeUpGain = 1.0f / std::sqrt (driveGain);
    sagAmount = clampUnit (sag);

    rbj::highShelf (presenceShelf, sampleRate, 3500.0f, 1.4f, amplitudeFor (clampUnit (presence), 16.0f));
    rbj::peaking (depthPeak, sampleRate, 100.0f, 1.6f, amplitudeFor (clampUnit (depth), 14.0f));
}

float AmpChain::PowerAmp::process (float x) noexcept
{
    const auto a = std::abs (x);
    const auto p = a > sagEnvelope ? sagAttackPole : sagReleasePole;
    sagEnvelope = (1.0f - p) * a + p * sagEnvelope;

    // As the envelope rises to 0.5 the drive drops by up to half the sag amount.
    const auto sagFactor = 1.0f - std::min (2.0f * sagEnvelope, 1.0f) * sagAmount * 0.5f;
    auto y = fastTanh (sagFactor * x * driveGain) * makeUpGain;

    y = depthPeak.process (y);
    return presenceShelf.process (y);
}

void AmpChain::PowerAmp::process (float* samples, int n, float* sagFactors, const VectorKernels& kernels) noexcept
{
    // The envelope follows the unshaped input, so this loop must finish before powerShape
    // overwrites samples.
    float envelope = sagEnvelope;
    for (int i = 0; i < n; ++i)
    {
        const auto a = std::abs (samples[i]);
        const auto p = a > envelope ? sagAttackPole : sagReleasePole;
        envelope = (1.0f - p) * a + p * envelope;
        sagFactors[i] = 1.0f - std::min (2.0f * envelope, 1.0f) * sagAmount * 0.5f;
    }
    sagEnvelope = envelope;

    kernels.powerShape (samples, sagFactors, driveGain, makeUpGain, n);
    // The shelves come after the distortion, as in the one-sample version, so depth and presence
    // shape the finished tone and do not alter how hard the tanh is driven.
    depthPeak.process (samples, n);
    presenceShelf.process (samples, n);
}

} // namespace zarnel
