// The amp chain's input gate, boost, state-variable filter and speaker filter.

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

    // Every later division by the rate relies on this guard; the comparison is also false for a
    // NaN, so that becomes 44100 as well.
    double validRate (double rate) noexcept
    {
        return rate > 0.0 ? rate : 44100.0;
    }

    // Clamps to lo..hi; a NaN lands at lo.
    float clampOrLow (float v, float lo, float hi) noexcept
    {
        return v > lo ? std::min (v, hi) : lo;
    }

    // exp (-1 / (rate * seconds)), in float.
    float poleForTime (double rate, float seconds) noexcept
    {
        // One-pole coefficient: after the given time the distance to the target has shrunk to 1/e.
        // At 48000 Hz and 0.0005 s this is exp (-1/24), about 0.96.
        return std::exp (-1.0f / ((float) rate * seconds));
    }
}

//==============================================================================
void AmpChain::InputGate::prepare (double newSampleRate) noexcept
{
    sampleRate = validRate (newSampleRate);
    attackPole = poleForTime (sampleRate, 0.0005f);
    releasePole = poleForTime (sampleRate, 0.030f);
    // Hold of 40 ms counted in samples, about 1920 at 48000 Hz. It has to be set before reset(),
    // which loads the counter from it.
    holdLength = (int) (sampleRate * 0.04);
    openingPole = poleForTime (sampleRate, 0.001f);
    closingMultiplier = poleForTime (sampleRate, 0.080f);
    reset();
}

// Starts open at full gain, so the first sound after a reset is not faded in. Silence from here on
// still passes for the whole hold before the gate closes.
void AmpChain::InputGate::reset() noexcept
{
    holdCounter = holdLength;
    envelope = 0.0f;
    gain = 1.0f;
    open = true;
}

void AmpChain::InputGate::setThreshold (float thresholdDb) noexcept
{
    openThreshold = std::pow (10.0f, thresholdDb / 20.0f);
    // Closing at half the opening level (6 dB lower) gives hysteresis, so a signal hovering near
    // one threshold does not chatter. At -40 dB the gate opens above 0.01 and starts to close
    // below 0.005.
    closeThreshold = openThreshold * 0.5f;
}

float AmpChain::InputGate::process (float x) noexcept
{
    if (! enabled)
        return x;

    const auto a = std::abs (x);
    // A rising level uses the fast attack pole and a falling one the slower release pole, so the
    // envelope follows peaks rather than single cycles.
    const auto p = a > envelope ? attackPole : releasePole;
    envelope = (1.0f - p) * a + p * envelope;

    bool passing = true;

    // The order of the tests matters: a loud envelope opens the gate and refills the hold, and a
    // closed gate stays shut until that happens. An open gate between the two thresholds takes no
    // branch, so it keeps passing and its hold count stays where it is.
    if (envelope > openThreshold)
    {
        open = true;
        holdCounter = holdLength;
    }
    else if (! open)
    {
        passing = false;
    }
    else if (envelope < closeThreshold)
    {
        // With 2 left in the counter, two more quiet samples pass and the third one closes the
        // gate.
        if (holdCounter <= 0)
        {
            open = false;
            passing = false;
        }
        else
        {
            --holdCounter;
        }
    }

    if (passing)
    {
        // Glides towards 1 instead of jumping, which would click.
        gain = openingPole * gain + (1.0f - openingPole);
    }
    else
    {
        gain *= closingMultiplier;

        // The decay alone only approaches zero; snapping it keeps the gain from lingering at tiny
        // values.
        if (gain < 1.0e-6f)
            gain = 0.0f;
    }

    return gain * x;
}

void AmpChain::InputGate::process (float* samples, int n) noexcept
{
    if (! enabled)
        return;

    for (int i = 0; i < n; ++i)
        samples[i] = process (samples[i]);
}

//==============================================================================
void AmpChain::Boost::prepare (double newSampleRate) noexcept
{
    sampleRate = validRate (newSampleRate);

    // Drive and level share one 15 ms glide.
    const auto coefficient = 1.0f - std::exp (-1.0f / ((float) sampleRate * 0.015f));
    driveSmoother.coefficient = coefficient;
    levelSmoother.coefficient = coefficient;

    highPassCoefficient = 1.0f / (1.0f + twoPi * 720.0f / (float) sampleRate);
    enabled = false;

    // 13 is what setParams gives for a drive of 0.3 (1 + 40 * 0.3), and a level of 1 is 0 dB. The
    // cut-off below matches a tone of 0.5, about 2214 Hz.
    driveSmoother.target = driveSmoother.current = driveGain = 13.0f;
    levelSmoother.target = levelSmoother.current = levelGain = 1.0f;

    const auto fc = std::min (0.45f * (float) sampleRate, 700.0f * std::pow (10.0f, 0.5f));
    lowPassCoefficient = 1.0f - std::exp (-twoPi * fc / (float) sampleRate);

    reset();
}

void AmpChain::Boost::reset() noexcept
{
    highPassInput = highPassOutput = 0.0f;
    lowPassState = 0.0f;
    driveSmoother.initialised = false;
    levelSmoother.initialised = false;
}

// Drive 0..1 becomes a gain of 1..41 and tone 0..1 a low-pass of 700..7000 Hz, ten times the
// frequency over the full travel. Drive and level go through the smoothers, while the filter
// coefficients change at once.
void AmpChain::Boost::setParams (bool on, float drive, float tone, float levelDb) noexcept
{
    enabled = on;
    driveSmoother.setTarget (1.0f + 40.0f * clampOrLow (drive, 0.0f, 1.0f));
    levelSmoother.setTarget (std::pow (10.0f, levelDb / 20.0f));

    const auto rate = (float) sampleRate;
    highPassCoefficient = 1.0f / (1.0f + twoPi * 720.0f / rate);

    const auto fc = std::min (0.45f * rate, 700.0f * std::pow (10.0f, clampOrLow (tone, 0.0f, 1.0f)));
    lowPassCoefficient = 1.0f - std::exp (-twoPi * fc / rate);
}

float AmpChain::Boost::process (float x) noexcept
{
    // The smoothers run while the boost is off, so switching it on continues from the glided values.
    driveGain = driveSmoother.next();
    levelGain = levelSmoother.next();

    if (! enabled)
        return x;

    // First-order high-pass: only the change in the input is added, so a constant input decays to
    // zero. highPassInput may be updated only after this line has used the previous value.
    highPassOutput = highPassCoefficient * (highPassOutput + x - highPassInput);
    highPassInput = x;

    // Only the high band is driven into the tanh; the full-range input is added beside it, so the
    // lows pass without distortion.
    const auto shaped = 0.6f * fastTanh (driveGain * highPassOutput) + 0.6f * x;
    lowPassState += lowPassCoefficient * (shaped - lowPassState);

    return lowPassState * levelGain;
}

// Block form of the one-sample process, split into passes so that the stateless shaping can go to
// a kernel. The caller supplies drive, level and highBand as scratch arrays with room for n values
// each.
void AmpChain::Boost::process (float* samples, int n, float* drive, float* level, float* highBand,
                               const VectorKernels& kernels) noexcept
{
    // An empty block has to leave here, because drive[n - 1] below would read before the array.
    if (n <= 0)
        return;

    driveSmoother.fill (drive, n);
    levelSmoother.fill (level, n);
    driveGain = drive[n - 1];
    levelGain = level[n - 1];

    if (! enabled)
        return;

    float output = highPassOutput, input = highPassInput;
    for (int i = 0; i < n; ++i)
    {
        output = highPassCoefficient * (output + samples[i] - input);
        input = samples[i];
        highBand[i] = output;
    }
    highPassOutput = output;
    highPassInput = input;

    // Runs after the whole high-pass pass, since it overwrites samples, which that pass still
    // reads as its input.
    kernels.boostShape (highBand, drive, samples, samples, n);

    float state = lowPassState;
    for (int i = 0; i < n; ++i)
    {
        state += lowPassCoefficient * (samples[i] - state);
        samples[i] = state * level[i];
    }
    lowPassState = state;
}

//==============================================================================
void AmpChain::Filter::prepare (double newSampleRate) noexcept
{
    sampleRate = validRate (newSampleRate);
    mode = 0;
    k = 2.0f;
    // k is assigned before this call because setCoefficients reads it.
    setCoefficients (std::min (1000.0f, 0.45f * (float) sampleRate));
    reset();
}

void AmpChain::Filter::reset() noexcept
{
    ic1 = ic2 = 0.0f;
}

void AmpChain::Filter::setParams (int newMode, float cutoffHz, float resonance) noexcept
{
    mode = newMode;
    // Damping falls from 2 at no resonance to 0.2 at full resonance. It never reaches zero, so the
    // filter does not ring forever.
    k = 2.0f - 1.8f * clampOrLow (resonance, 0.0f, 1.0f);
    // The upper limit keeps the tangent's argument at or below 0.45 pi; at half the sample rate it
    // would reach pi / 2, where the tangent blows up.
    setCoefficients (clampOrLow (cutoffHz, 20.0f, 0.45f * (float) sampleRate));
}

void AmpChain::Filter::setCoefficients (float cutoffHz) noexcept
{
    // The tangent prewarps the cut-off, so the digital filter matches the analogue one at that
    // frequency.
    const auto g = std::tan (pi * cutoffHz / (float) sampleRate);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

float AmpChain::Filter::process (float x) noexcept
{
    // Trapezoidal state-variable step: both outputs are solved directly from the input and the two
    // integrator states, so no delay is needed in the feedback loop. The states are advanced only
    // once both outputs are known.
    const auto s = x - ic2;
    const auto bp = a1 * ic1 + a2 * s;
    const auto lp = ic2 + a2 * ic1 + a3 * s;

    ic1 = 2.0f * bp - ic1;
    ic2 = 2.0f * lp - ic2;

    switch (mode)
    {
        // The raw band-pass peaks at 1 / k, so scaling by 2k holds its peak at 2 for every
        // resonance. Mode 2 is the high-pass, and any other value gives the low-pass.
        case 1:  return 2.0f * k * bp;
        case 2:  return x - k * bp - lp;
        default: return lp;
    }
}

void AmpChain::Filter::process (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = process (samples[i]);
}

//==============================================================================
void AmpChain::SpeakerFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = validRate (newSampleRate);
    reset();
    setParams (0.55f, 0.55f);
}

void AmpChain::SpeakerFilter::reset() noexcept
{
    highPass.clear();
    lowPass.clear();
    peak.clear();
}

void AmpChain::SpeakerFilter::setParams (float newTone, float newSize) noexcept
{
    tone = clampOrLow (newTone, 0.0f, 1.0f);
    size = clampOrLow (newSize, 0.0f, 1.0f);

    // A larger size lowers the bass corner from 110 to 55 Hz and the peak from 1600 to 900 Hz; a
    // higher tone opens the low-pass from 2400 to 6000 Hz.
    rbj::highPass (highPass, sampleRate, 110.0f - 55.0f * size, 1.414f);
    rbj::lowPass (lowPass, sampleRate, 2400.0f + 3600.0f * tone, 2.0f * (0.65f + 0.35f * tone));

    // The peak ranges from 1.5 dB (tone 1, size 0) to 5 dB (tone 0, size 1). Dividing by 40 gives
    // the square root of the linear gain, the cookbook amplitude.
    const auto peakDb = 2.5f * (1.0f - tone) + 1.5f + size;
    rbj::peaking (peak, sampleRate, 1600.0f - 700.0f * size, 2.0f * (1.1f + 0.4f * size),
                  std::pow (10.0f, peakDb / 40.0f));
}

float AmpChain::SpeakerFilter::process (float x) noexcept
{
    if (! enabled)
        return x;

    return lowPass.process (peak.process (highPass.process (x))) * 0.95f;
}

void AmpChain::SpeakerFilter::process (float* samples, int n) noexcept
{
    if (! enabled)
        return;

    // Same order as the one-sample version, with each filter finishing the block before the next
    // begins.
    highPass.process (samples, n);
    peak.process (samples, n);
    lowPass.process (samples, n);

    for (int i = 0; i < n; ++i)
        samples[i] *= 0.95f;
}

} // namespace zarnel
