#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "core/AudioHealthLog.h"
#include "core/Bindings.h"
#include "core/CabinetConvolution.h"
#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"
#include "core/ModTargets.h"
#include "dsp/AmpChain.h"
#include "dsp/BuildingBlocks.h"
#include "dsp/ModulationSources.h"
#include "dsp/RealFft.h"
#include "tools/FilePlayer.h"
#include "tools/Metronome.h"
#include "tools/Tuner.h"

#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

namespace zarnel::test
{
struct ProcessorInternals;
}

/** The audio processor of every deliverable: the amp designer with its pedal chain, or the one
    catalogue effect of a single-product build, plus the practice tools. */
class StrovaneAudioProcessor : public juce::AudioProcessor,
                               private juce::Timer,
                               private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit StrovaneAudioProcessor (bool isTrackProcessor = false);
    ~StrovaneAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** A biquad in transposed direct form II, coefficients normalised by a0: the one section of
        the signal-processing blocks. */
    using Biquad = zarnel::BiquadSection;

    /** Offsets, in normalised units, that the modulation slots add during one 32-sample step. */
    struct ModFrame
    {
        std::array<float, zarnel::numModTargets> offsets {};
    };

    /** The metronome state the interface polls. */
    struct MetronomeSnapshot
    {
        double tempo = 120.0;
        int beatsPerBar = 4;
        int noteValue = 4;
        bool followingHost = false;
        int currentBeat = -1;
        bool countInDone = false;
    };

    //==============================================================================
    static BusesProperties makeBusesProperties();
    static bool isMonoOrStereo (const juce::AudioChannelSet& set);

    /** "peq" in the "eq3" build, else the build's product id. */
    static const char* getEngineProductId();
    /** True for the standalone program ("hub"). */
    static bool isStandaloneProgramBuild();
    /** False for the standalone program and the amp designer, true for every other build. */
    static bool isSingleProductBuild();

    /** The latency the processor reports, in samples at the base rate. */
    int computeLatencySamples() const;
    /** The gate's lookahead at the current rate; 0 when the tree has no "roruzLook". */
    int getGateLookaheadSamples() const;

    /** The track processor, created by the first prepare; null before and in a track processor. */
    StrovaneAudioProcessor* getTrackProcessor() const noexcept { return trackProcessor.get(); }

    /** The interface's copy of the chain now applied. */
    zarnel::fx::ChainOrder getFxChain() const;
    /** Writes the chain text into the state's "fxChain" and applies it. */
    void setFxChain (const zarnel::fx::ChainOrder& order);

    /** Reads "fxChain" from the state (default "amp,delay,reverb") and applies it. */
    void applyFxChainFromState();

    MetronomeSnapshot getMetronomeSnapshot() const;
    /** The tempo the effects engine runs at: the host's, clamped to 20..400 BPM, when it gives
        one, otherwise the metronome's. */
    double getEffectiveTempo() const;

    /** Copies the 96 spectrum bands (dB, −90..0); entries past the last band read −90. */
    void getSpectrum (float* destination, int count) const;
    /** Centre frequency of a spectrum band: 96 steps from 20 Hz to half the rate, logarithmic. */
    static float spectrumBandFrequency (int band, double sampleRate);
    /** The seven-band equaliser's soloed / listened band (−1 none), here and in the track processors. */
    void setPeqSoloBand (int band);
    void setPeqListenBand (int band);
    /** True when the gate's sidechain input bus exists and carries channels. */
    bool isSidechainConnected() const;

    /** The latency of the oversampler of a quality (0, 1, 2) in base-rate samples. */
    int getOversamplerLatency (int quality) const noexcept;

    //==============================================================================
    // User preset files (message thread)

    /** Names the sound after the file (without extension) and writes it there as a preset;
        an existing file is replaced only once the new one is completely written. */
    bool savePresetFile (const juce::File& file);
    /** Replaces the sound being edited with a preset file, then loads its impulse response and
        chain. False, with nothing changed, for a file that is not a sound of this processor. */
    bool loadPresetFile (const juce::File& file);
    /** The state's "presetName", "Init" when none is set. */
    juce::String getPresetName() const;

    //==============================================================================
    // Live and track sounds
    //
    // The parameter tree holds the sound being edited (editTarget 0: live, 1: track); the other
    // one waits in otherSettings, and the track processor renders it. Message thread only.

    /** Makes the parameter tree hold the live sound (0) or the track sound (1); other values
        and the current target change nothing. */
    void setEditTarget (int target);
    /** The track sound becomes a copy of the live sound; clears trackIsFlat. */
    void copyLiveToTrack();
    /** A copy of the track sound (the live sound while no track sound exists yet). */
    juce::ValueTree getTrackSettings();
    /** The track sound becomes a copy of this "PARAMS" tree; anything else is ignored. A sound
        set from outside is never the flat track, so trackIsFlat is cleared. */
    void setTrackSettings (const juce::ValueTree& settings);
    /** The track sound becomes the Flat Track; sets trackIsFlat. */
    void resetTrackToFlat();
    /** Loads a "PARAMS" tree into the parameter tree, then its impulse response and chain;
        leaves trackIsFlat alone. */
    void applyStateTree (const juce::ValueTree& settings);
    /** The track sound with a neutral amp, no cabinet, every effect and modulation source off,
        chain "amp", no impulse response and preset name "Flat Track". */
    juce::ValueTree makeFlatTrackSettings();

private:
    /** Puts every "PARAM" value of a sound that is not a finite number back to the parameter's
        default; JUCE clamps the others when the tree is applied. */
    static void replaceNonFiniteValues (juce::ValueTree& settings,
                                        juce::AudioProcessorValueTreeState& parameterTree);

public:
    // End of live and track sounds
    //==============================================================================

    //==============================================================================
    /** Reads a WAV, AIFF, FLAC (or other basic-format) file as the user impulse response:
        channels averaged, at most 2 s, normalised. False, with nothing changed, when the file
        cannot be read or holds no sound. */
    bool loadUserIr (const juce::File& file);
    /** Drops the user impulse response and "irPath". */
    void clearUserIr();
    /** Loads the state's "irPath", or remembers it as missing. */
    void reloadIrFromState();
    juce::String getUserIrName() const;
    juce::String getMissingIrPath() const;
    /** Copies the 128-point cabinet response in dB; returns its version. */
    int getCabResponse (std::vector<float>& destination) const;
    /** 0 nothing in the convolution, 1 designer cabinet, 2 user impulse response. */
    int getLoadedCabKind() const noexcept { return loadedCabKind.load(); }
    /** Rebuilds the convolution's impulse response when the cabinet settings changed. */
    void updateCabinet();

    /** The raw value of a modulation target moved by a frame's offset, kept in range. */
    float modulatedValue (int target, float rawValue, const float* frame) const noexcept;
    /** The amp settings of one modulation step. */
    zarnel::AmpChain::Settings fillAmpSettings (const float* frame) const noexcept;

    static constexpr int cabAirTarget = 11;
    static constexpr int volumeTarget = 15;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    // Live and track settings.
    std::atomic<int> editTarget { 0 };
    std::atomic<bool> trackIsFlat { false };

    const bool isTrackProcessor;

private:
    juce::CriticalSection stateLock;
    juce::ValueTree otherSettings;
    std::atomic<bool> applyingState { false };

    std::unique_ptr<StrovaneAudioProcessor> trackProcessor;
    juce::AudioBuffer<float> inputCopy, takeBuffer;

    std::array<zarnel::AmpChain, 3> ampChains;
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> oversamplers;
    std::array<std::atomic<int>, 3> oversamplerLatency {};
    int qualityIndex = 1;

    zarnel::Lfo lfo1, lfo2;
    zarnel::EnvelopeFollower envelope;
    bool envelopeInUse = false;

    zarnel::fx::FxEngine effectsEngine;

public:
    /** The effects engine, read only: the gate's meters (getGateMeters), the band equaliser's
        gains (getPeqBandGain) and what it plays. */
    const zarnel::fx::FxEngine& fxEngine = effectsEngine;

private:
    friend struct zarnel::test::ProcessorInternals;

    std::vector<ModFrame> modFrames;
    int dirtyModFrames = 0; // frames from here on hold only zeros (see computeModulationFrames)
    std::vector<float> scratchLeft, scratchRight;
    std::vector<float> sidechainLeft, sidechainRight;
    CabinetConvolution convolution;

    juce::CriticalSection chainLock;
    zarnel::fx::ChainOrder chainCopy;

public:
    std::atomic<int> chainVersion { 0 };

private:
    Biquad airShelf, lowCutFilter, highCutFilter;
    std::array<float, 4> toneFilterDesign {}; // the air, low cut, high cut and rate they were designed for

    // Cabinet and user impulse response, guarded by cabLock.
    juce::CriticalSection cabLock;
    std::vector<float> userIr;
    double userIrSampleRate = 48000.0;
    int userIrVersion = 0;
    juce::String userIrName, missingIrPath, cabSignature;
    std::vector<float> cabResponse;
    std::atomic<int> cabResponseVersion { 0 };
    std::atomic<int> loadedCabKind { 0 };

    double preparedSampleRate = 44100.0;
    int preparedBlockSize = 512;

public:
    /** The sample rate and largest block of the last prepare (44100 and 512 before any), read only. */
    const double& sampleRate = preparedSampleRate;
    const int& blockSize = preparedBlockSize;

private:
    float volumeGain = 1.0f;
    float inputGainDb = std::numeric_limits<float>::quiet_NaN(), inputGainFactor = 0.0f; // see currentInputGain
    float currentVolumeDepth = 0.0f;
    bool stereoInput = false;
    int currentProgram = 0;

public:
    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f };

private:
    std::array<std::vector<float>, 2> bypassLines;
    int bypassWritePos = 0;

public:
    zarnel::Metronome metronome;
    zarnel::MetronomeSettings metronomeSettings;
    zarnel::Tuner tuner;
    std::atomic<bool> tunerOn { false }, tunerMute { false };
    zarnel::FilePlayer filePlayer;

private:
    // What the metronome runs at, published by each block for the interface.
    std::atomic<double> publishedTempo { 120.0 };
    std::atomic<int> publishedBeatsPerBar { 4 }, publishedNoteValue { 4 };
    std::atomic<bool> publishedFollowingHost { false };

public:
    std::shared_ptr<zarnel::controls::Bindings> bindings;

private:
    zarnel::TapTempo tapTempo;
    // The build's product id is fixed for the processor's life: the metronome's check per block
    // reads this instead of comparing the id.
    const bool standaloneProgram = isStandaloneProgramBuild();
    double samplePosition = 0.0;

public:
    std::atomic<int> learnedMidiTrigger { 0 };
    std::atomic<int> midiLearnCount { 0 };
    std::atomic<int> productIndex { -1 };

private:
    int peqSoloBand = -1, peqListenBand = -1;
    bool healthLogEnabled = false;

public:
    std::atomic<bool> runningStandalone { false };

private:
    std::array<std::uint64_t, 1024> blockHashes {};
    int blockHashPos = 0;
    zarnel::AudioHealthLog healthLog;

    // Spectrum analyser.
    static constexpr int spectrumOrder = 10;
    static constexpr int spectrumSize = 1 << spectrumOrder;
    static constexpr int numSpectrumBands = 96;
    std::vector<float> spectrumFifo;
    int spectrumFifoPos = 0;
    zarnel::RealFft spectrumFft { spectrumOrder };
    juce::dsp::WindowingFunction<float> spectrumWindow { (size_t) spectrumSize,
                                                         juce::dsp::WindowingFunction<float>::hann, true };
    std::vector<float> spectrumWork;
    std::array<std::atomic<float>, numSpectrumBands> spectrumBands {};
    std::array<int, numSpectrumBands> spectrumFirstBin {}, spectrumLastBin {}; // for spectrumEdgesRate
    double spectrumEdgesRate = 0.0;

public:
    std::atomic<bool> spectrumPost { false };

private:
    bool spectrumPostSeen = false;

public:
    /** The amp designer's parameters that the audio thread reads, in lookup order. */
    enum AmpParam
    {
        pInput, pGateOn, pGate, pBoostOn, pBoostDrive, pBoostTone, pBoostLevel,
        pFilterOn, pFilterMode, pFilterPos, pFilterCutoff, pFilterReso,
        pVoice, pStages, pDrive, pClip, pBias, pTight, pBright,
        pBass, pMid, pMidFreq, pTreble, pPresence, pDepth, pPower, pSag, pMaster,
        pCabMode, pCabModel, pCabMic, pCabMicPos, pCabMicDist, pCabSize, pCabBright,
        pLowCut, pHighCut, pLfo1Shape, pLfo1Rate, pLfo2Shape, pLfo2Rate,
        pEnvSens, pEnvAttack, pEnvRelease, pQuality,
        numAmpParams
    };

    static const char* const ampParamIds[numAmpParams];

private:
    struct ModSlotParams
    {
        std::atomic<float>* source = nullptr;
        std::atomic<float>* target = nullptr;
        std::atomic<float>* amount = nullptr;
    };

    std::array<std::atomic<float>*, numAmpParams> ampParams {};
    std::array<ModSlotParams, 4> modSlotParams {};
    std::array<juce::RangedAudioParameter*, zarnel::numModTargets> modTargetParams {};

    //==============================================================================
    void cacheParameterPointers();
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void forgetUserIr (const juce::String& missingPath);

    // The block callback and the sound chain (audio thread).
    void renderTrackPath (juce::AudioBuffer<float>& buffer, int mainIn, int numOut,
                          const float* keyLeft, const float* keyRight);
    bool detectRepeatedBlock (juce::AudioBuffer<float>& buffer, int mainIn, int n) noexcept;
    void renderChain (juce::AudioBuffer<float>& buffer, int mainIn, int numOut,
                      const float* keyLeft, const float* keyRight) noexcept;
    void renderSubBlock (float* const channels[2], int numChannels, int n,
                         const float* keyLeft, const float* keyRight) noexcept;
    int computeModulationFrames (const float* input, int n) noexcept;
    void applyVolumeStep (float* samples, int m, const float* frame) noexcept;
    /** The "input" parameter as a gain factor (0 at -100 dB and below). */
    float currentInputGain() noexcept;
    void updateToneFilters (const float* lastFrame) noexcept;
    void selectQuality() noexcept;
    void resetChainState() noexcept;

    // Practice tools and analysis inside the block callback.
    void handleMidiControls (const juce::MidiBuffer& midi) noexcept;
    void renderMetronome (juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept;
    void syncSpectrumSwitch() noexcept;
    void analyseSpectrum (const float* left, const float* right, int n) noexcept;
    void updateReportedLatency();
    void syncTrackProcessor();
    void feedBypassLines (const juce::AudioBuffer<float>& buffer, int mainIn, int n) noexcept;

    /** A choice or switch parameter's raw value rounded to an index within lowest..highest;
        lowest for a missing or non-finite value. Inline: the block callback reads a dozen. */
    static int rawIndex (const std::atomic<float>* raw, int lowest, int highest) noexcept
    {
        if (raw == nullptr)
            return lowest;

        const float value = raw->load();

        if (! std::isfinite (value))
            return lowest;

        return juce::jlimit (lowest, highest, (int) (value + 0.5f));
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrovaneAudioProcessor)
};
