#include "core/StrovaneAudioProcessor.h"

#include "core/BuildIdentity.h"
#include "core/ParameterLayout.h"
#include "dsp/Transpose.h"
#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include <cmath>

namespace
{
juce::String engineIdForLayout()
{
    return StrovaneAudioProcessor::isSingleProductBuild()
               ? juce::String (StrovaneAudioProcessor::getEngineProductId())
               : juce::String();
}

bool isGateBuild()
{
    return juce::String (zarnel::getBuildProductId()) == "roruz";
}
} // namespace

const char* const StrovaneAudioProcessor::ampParamIds[numAmpParams] = {
    "input", "gateOn", "gate", "boostOn", "boostDrive", "boostTone", "boostLevel",
    "filterOn", "filterMode", "filterPos", "filterCutoff", "filterReso",
    "voice", "stages", "drive", "clip", "bias", "tight", "bright",
    "bass", "mid", "midFreq", "treble", "presence", "depth", "power", "sag", "master",
    "cabMode", "cabModel", "cabMic", "cabMicPos", "cabMicDist", "cabSize", "cabBright",
    "lowCut", "highCut", "lfo1Shape", "lfo1Rate", "lfo2Shape", "lfo2Rate",
    "envSens", "envAttack", "envRelease", "quality"
};

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new StrovaneAudioProcessor (false);
}

//==============================================================================
StrovaneAudioProcessor::StrovaneAudioProcessor (bool isTrack)
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, "PARAMS", zarnel::createParameterLayout (engineIdForLayout())),
      isTrackProcessor (isTrack),
      effectsEngine (parameters),
      bindings (zarnel::controls::Bindings::getShared())
{
    if (isSingleProductBuild())
        productIndex = zarnel::fx::findEffectIndex (getEngineProductId());

    cacheParameterPointers();
    applyFxChainFromState();

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.addParameterListener (ranged->getParameterID(), this);

    for (auto& band : spectrumBands)
        band = -90.0f;

    spectrumWork.assign ((size_t) spectrumSize * 2, 0.0f);

    if (! isTrackProcessor)
        startTimerHz (20);
}

StrovaneAudioProcessor::~StrovaneAudioProcessor()
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.removeParameterListener (ranged->getParameterID(), this);

    stopTimer();
    trackProcessor.reset();
}

//==============================================================================
juce::AudioProcessor::BusesProperties StrovaneAudioProcessor::makeBusesProperties()
{
    auto properties = BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    if (isGateBuild())
        properties = properties.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return properties;
}

bool StrovaneAudioProcessor::isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

bool StrovaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainInput = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                        : layouts.inputBuses.getReference (0);
    const auto mainOutput = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                          : layouts.outputBuses.getReference (0);

    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.inputBuses.getReference (1);

        if (! sidechain.isDisabled() && ! isMonoOrStereo (sidechain))
            return false;
    }

    return isMonoOrStereo (mainInput) && isMonoOrStereo (mainOutput)
           && mainOutput.size() >= mainInput.size();
}

//==============================================================================
void StrovaneAudioProcessor::cacheParameterPointers()
{
    for (int i = 0; i < numAmpParams; ++i)
    {
        ampParams[(size_t) i] = parameters.getRawParameterValue (ampParamIds[i]);
        jassert (ampParams[(size_t) i] != nullptr);
    }

    for (int slot = 0; slot < (int) modSlotParams.size(); ++slot)
    {
        auto& params = modSlotParams[(size_t) slot];
        params.source = parameters.getRawParameterValue (zarnel::makeModSlotParamId (slot, "Src"));
        params.target = parameters.getRawParameterValue (zarnel::makeModSlotParamId (slot, "Dst"));
        params.amount = parameters.getRawParameterValue (zarnel::makeModSlotParamId (slot, "Amt"));
        jassert (params.source != nullptr && params.target != nullptr && params.amount != nullptr);
    }

    for (int i = 0; i < zarnel::numModTargets; ++i)
    {
        const juce::String id (zarnel::modTargets[i].paramId);
        modTargetParams[(size_t) i] = id.isEmpty() ? nullptr : parameters.getParameter (id);
    }
}

//==============================================================================
void StrovaneAudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // A host may announce no rate at all; every engine takes 44100 then, and so do we.
    if (! (newSampleRate > 0.0) || ! std::isfinite (newSampleRate))
        newSampleRate = 44100.0;

    preparedSampleRate = newSampleRate;
    preparedBlockSize = juce::jmax (1, samplesPerBlock);

    healthLog.start (sampleRate, samplesPerBlock);
    filePlayer.prepare (sampleRate, blockSize);

    for (int quality = 0; quality < 3; ++quality)
    {
        if (quality >= 1)
        {
            auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
                1, (size_t) quality, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
            oversampler->initProcessing (32);
            oversamplerLatency[(size_t) quality] = (int) std::nearbyint (oversampler->getLatencyInSamples());
            oversamplers[(size_t) quality] = std::move (oversampler);
        }

        ampChains[(size_t) quality].prepare (sampleRate * (double) (1 << quality));
    }

    lfo1.prepare (sampleRate);
    lfo2.prepare (sampleRate);
    envelope.prepare (sampleRate);
    effectsEngine.prepare (sampleRate, blockSize);
    // The transpose at +24 semitones reports the longest latency of an effect heard alone.
    effectsEngine.prepareDryDelay (zarnel::Transpose::latencySamples (sampleRate, 24.0f));

    spectrumFifo.assign ((size_t) spectrumSize, 0.0f);
    spectrumFifoPos = 0;

    metronome.prepare (sampleRate);
    tuner.prepare (sampleRate);

    modFrames.assign ((size_t) (blockSize / 32 + 2), ModFrame {});
    scratchLeft.assign ((size_t) blockSize, 0.0f);
    scratchRight.assign ((size_t) blockSize, 0.0f);
    sidechainLeft.assign (isGateBuild() ? (size_t) blockSize : 0u, 0.0f);
    sidechainRight.assign (sidechainLeft.size(), 0.0f);

    {
        const juce::ScopedLock lock (cabLock);
        cabSignature.clear();
    }
    updateCabinet();

    convolution.prepare (sampleRate, blockSize);

    for (auto* filter : { &airShelf, &lowCutFilter, &highCutFilter })
        filter->clear();

    volumeGain = 1.0f;
    qualityIndex = rawIndex (ampParams[pQuality], 0, 2);

    updateReportedLatency();

    const auto lineLength = (size_t) juce::nextPowerOfTwo ((int) (sampleRate * 0.25) + blockSize);
    for (auto& line : bypassLines)
        line.assign (lineLength, 0.0f);
    bypassWritePos = 0;

    inputCopy.setSize (2, blockSize, false, false, true);
    takeBuffer.setSize (2, blockSize, false, false, true);

    if (isTrackProcessor)
        return;

    if (trackProcessor == nullptr)
        trackProcessor = std::make_unique<StrovaneAudioProcessor> (true);

    trackProcessor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    trackProcessor->prepareToPlay (sampleRate, blockSize);
    trackProcessor->productIndex = productIndex.load();
    trackProcessor->peqSoloBand = peqSoloBand;
    trackProcessor->peqListenBand = peqListenBand;
    syncTrackProcessor();
}

void StrovaneAudioProcessor::releaseResources()
{
    for (auto* processor = this; processor != nullptr; processor = processor->trackProcessor.get())
    {
        for (auto& chain : processor->ampChains)
            chain.reset();

        processor->effectsEngine.reset();
        processor->convolution.reset();
    }
}

//==============================================================================
void StrovaneAudioProcessor::timerCallback()
{
    updateCabinet();
    updateReportedLatency();

    if (healthLogEnabled)
        healthLog.flush();
}

void StrovaneAudioProcessor::updateReportedLatency()
{
    const int latency = computeLatencySamples();

    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

//==============================================================================
juce::AudioProcessorEditor* StrovaneAudioProcessor::createEditor()
{
    return new StrovaneAudioProcessorEditor (*this);
}

int StrovaneAudioProcessor::getOversamplerLatency (int quality) const noexcept
{
    return juce::isPositiveAndBelow (quality, 3) ? oversamplerLatency[(size_t) quality].load() : 0;
}

