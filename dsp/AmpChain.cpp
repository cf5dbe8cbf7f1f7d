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
        return v > lo ? std::min (v, hi) : lo;
    }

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

    const auto gainCoefficient = 1.0f - std::exp (-1.0f / ((float) sampleRate * 15.0f * 0.001f));
    inputSmoother.coefficient = gainCoefficient;
    masterSmoother.coefficient = gainCoefficient;

    const auto stored = settings;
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
}

void AmpChain::setParams (const Settings& newSettings) noexcept
{
    settings = newSettings;
    const auto& s = settings;

    inputSmoother.setTarget (gainFromDecibels (s.input));
    masterSmoother.setTarget (gainFromDecibels (s.master));

    inputGate.setEnabled (s.gateOn);
    inputGate.setThreshold (s.gate);

    filter.setParams (std::clamp (s.filterMode, 0, 2), logFrequencyFromNormalised (s.filterCutoff), s.filterReso);

    boost.setParams (s.boostOn, s.boostDrive, s.boostTone, s.boostLevel);

    rbj::highPass (tightHighPass, sampleRate, 40.0f + 280.0f * clampOrLow (s.tight, 0.0f, 1.0f), 1.414f);

    preamp.setParams (std::clamp (s.voice, 0, 3), s.drive, s.stages, s.clip, s.bias);
    toneStack.setParams (s.bass, s.mid, s.treble, s.midFreq);
    powerAmp.setParams (s.power, s.sag, s.presence, s.depth);

    speakerFilter.setEnabled (s.speakerOn);
    speakerFilter.setParams (s.speakerTone, s.speakerSize);
}

float AmpChain::processSample (float x) noexcept
{
    inputGain = inputSmoother.next();
    masterGain = masterSmoother.next();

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

void AmpChain::process (float* samples, int count) noexcept
{
    if (samples == nullptr)
        return;

    for (int i = 0; i < count; ++i)
        samples[i] = processSample (samples[i]);
}

} // namespace zarnel
