/*
 * Runs a mono signal through a fixed series of amp stages, and decides which stages need new
 * coefficients when the settings change. prepare() hands the sample rate to every stage, designs
 * them from the stored settings and clears them. setParams() compares the new settings with the
 * stored ones and then replaces them. process() cuts its buffer into runs for processRun(), which
 * must keep the same stage order as processSample(), and both read the on/off and position
 * switches straight from the stored settings.
 */
#include "dsp/AmpChain.h"

#include "dsp/RbjDesign.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    // Clamps to lo..hi; a NaN lands at lo.
    float clampOrLow (float v, float lo, float hi) noexcept
    {
        // The comparison is false for a NaN, which therefore takes the lo branch; std::clamp would
        // hand the NaN back.
        return v > lo ? std::min (v, hi) : lo;
    }

    // Amplitude decibels: 20 dB is a factor of 10, and -6 dB about 0.501.
    float gainFromDecibels (float dB) noexcept
    {
        return std::pow (10.0f, dB / 20.0f);
    }
}

void AmpChain::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    inputGate.prepare (sampleRate);
    filter.prepare (sampleRate);
    boost.prepare (sampleRate);
    preamp.prepare (sampleRate);
    toneStack.prepare (sampleRate);
    powerAmp.prepare (sampleRate);
    speakerFilter.prepare (sampleRate);

    // +6 dB above 2.5 kHz.
    rbj::highShelf (brightShelf, sampleRate, 2500.0f, 1.4f, std::pow (10.0f, 0.15f));

    // One-pole step for a 15 ms time constant: at 44100 Hz that is 661.5 samples, so about 0.00151
    // per sample.
    const auto gainCoefficient = 1.0f - std::exp (-1.0f / ((float) sampleRate * 15.0f * 0.001f));
    inputSmoother.coefficient = gainCoefficient;
    masterSmoother.coefficient = gainCoefficient;

    // The coefficients depend on the sample rate, so the current settings are applied again; the
    // flag forces this although no value differs.
    const auto stored = settings;
    retuneAll = true;
    setParams (stored);
    reset();
}

void AmpChain::reset() noexcept
{
    inputGate.reset();
    filter.reset();
    boost.reset();
    preamp.reset();
    toneStack.reset();
    powerAmp.reset();
    speakerFilter.reset();
    brightShelf.clear();
    tightHighPass.clear();

    inputSmoother.initialised = false;
    masterSmoother.initialised = false;
    // The smoothers get a target only when a gain changed or this flag is set. Without it,
    // unchanged settings after a reset would never reach them.
    retuneAll = true;
}

void AmpChain::setParams (const Settings& newSettings) noexcept
{
    // Each stage is retuned only when a value it depends on changed (the modulation calls this
    // every 32 samples, mostly with the same values); after prepare or reset every stage is.
    const bool all = retuneAll;
    const auto& o = settings;
    const auto& s = newSettings;
    retuneAll = false;

    if (all || s.input != o.input)
        inputSmoother.setTarget (gainFromDecibels (s.input));

    if (all || s.master != o.master)
        masterSmoother.setTarget (gainFromDecibels (s.master));

    inputGate.setEnabled (s.gateOn);

    if (all || s.gate != o.gate)
        inputGate.setThreshold (s.gate);

    // Retuned even while filterOn is false, so switching the filter on needs no new design.
    // Out-of-range modes are limited only here: 7 becomes 2.
    if (all || s.filterMode != o.filterMode || s.filterCutoff != o.filterCutoff || s.filterReso != o.filterReso)
        filter.setParams (std::clamp (s.filterMode, 0, 2), logFrequencyFromNormalised (s.filterCutoff), s.filterReso);

    if (all || s.boostOn != o.boostOn || s.boostDrive != o.boostDrive || s.boostTone != o.boostTone
        || s.boostLevel != o.boostLevel)
        boost.setParams (s.boostOn, s.boostDrive, s.boostTone, s.boostLevel);

    // The knob spans 40 to 320 Hz: 0.35 gives 40 + 98 = 138 Hz.
    if (all || s.tight != o.tight)
        rbj::highPass (tightHighPass, sampleRate, 40.0f + 280.0f * clampOrLow (s.tight, 0.0f, 1.0f), 1.414f);

    if (all || s.voice != o.voice || s.drive != o.drive || s.stages != o.stages || s.clip != o.clip || s.bias != o.bias)
        preamp.setParams (std::clamp (s.voice, 0, 3), s.drive, s.stages, s.clip, s.bias);

    if (all || s.bass != o.bass || s.mid != o.mid || s.treble != o.treble || s.midFreq != o.midFreq)
        toneStack.setParams (s.bass, s.mid, s.treble, s.midFreq);

    if (all || s.power != o.power || s.sag != o.sag || s.presence != o.presence || s.depth != o.depth)
        powerAmp.setParams (s.power, s.sag, s.presence, s.depth);

    // The speaker filter is not designed at all while it is off.
    speakerFilter.setEnabled (s.speakerOn);

    // Tone and size changes made while the speaker was off were stored but not designed, so
    // switching it on must always design it.
    if (s.speakerOn && (all || ! o.speakerOn || s.speakerTone != o.speakerTone || s.speakerSize != o.speakerSize))
        speakerFilter.setParams (s.speakerTone, s.speakerSize);

    // Has to come last: o refers to this member, so an earlier assignment would make old and new
    // values compare equal.
    settings = newSettings;
}

float AmpChain::processSample (float x) noexcept
{
    inputGain = inputSmoother.next();
    masterGain = masterSmoother.next();

    // The gate sees the signal after the input gain, so raising the input also lets weaker signals
    // open it.
    x = inputGate.process (x * inputGain);

    if (settings.filterOn && ! settings.filterPos)
        x = filter.process (x);

    x = boost.process (x);

    if (settings.bright)
        x = brightShelf.process (x);

    x = tightHighPass.process (x);

    x = preamp.process (x);
    x = toneStack.process (x);
    x = powerAmp.process (x);

    if (settings.filterOn && settings.filterPos)
        x = filter.process (x);

    x = speakerFilter.process (x);

    return x * masterGain;
}

// Needs 1 <= n <= maxRun: the last gain is read at n - 1, and the gain and scratch arrays hold
// maxRun values.
void AmpChain::processRun (float* x, int n) noexcept
{
    inputSmoother.fill (inputGains.data(), n);
    masterSmoother.fill (masterGains.data(), n);
    inputGain = inputGains[(size_t) n - 1];
    masterGain = masterGains[(size_t) n - 1];

    kernels->multiply (x, inputGains.data(), n);
    inputGate.process (x, n);

    if (settings.filterOn && ! settings.filterPos)
        filter.process (x, n);

    // The scratch arrays carry nothing from one stage to the next; scratchA is used again by the
    // preamp and the power amp. The master gains need their own array because they are applied
    // only at the end.
    boost.process (x, n, scratchA.data(), scratchB.data(), scratchC.data(), *kernels);

    if (settings.bright)
        brightShelf.process (x, n);

    tightHighPass.process (x, n);

    preamp.process (x, n, scratchA.data(), *kernels);
    toneStack.process (x, n);
    powerAmp.process (x, n, scratchA.data(), *kernels);

    if (settings.filterOn && settings.filterPos)
        filter.process (x, n);

    speakerFilter.process (x, n);
    kernels->multiply (x, masterGains.data(), n);
}

void AmpChain::process (float* samples, int count) noexcept
{
    if (samples == nullptr)
        return;

    // A count of 600 gives runs of 256, 256 and 88; 0 or less gives none.
    for (int start = 0; start < count; start += maxRun)
        processRun (samples + start, std::min (maxRun, count - start));
}

void AmpChain::processPerSample (float* samples, int count) noexcept
{
    if (samples == nullptr)
        return;

    for (int i = 0; i < count; ++i)
        samples[i] = processSample (samples[i]);
}

} // namespace zarnel
