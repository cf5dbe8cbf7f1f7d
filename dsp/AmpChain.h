#pragma once

#include "dsp/VectorKernels.h"
#include "dsp/BuildingBlocks.h"
#include "dsp/OnePoleSmoother.h"

#include <array>

namespace zarnel
{

/** The amp designer's mono amplifier chain.

    A fixed chain of stages, in place: input gain, input gate, optional filter (before the boost
    or after the power amp), boost, bright shelf, tight high-pass, preamp, tone stack, power amp,
    speaker filter and master gain. process() runs the chain stage by stage over runs of up to
    maxRun samples (each stage loops over the run and keeps its state for the next), so that
    the loops without state from sample to sample vectorise, on AVX2 with FMA where the
    processor has it (VectorKernels); processPerSample() runs the same chain one sample at a time
    through every stage and is kept as its reference.

    prepare() takes the chain's own rate (the oversampled rate when it runs inside an
    oversampler) and is the only call that does any set-up work; setParams() retunes, once per
    sub-block, only the stages whose settings changed (all of them after prepare or reset);
    process() only evaluates them. Nothing here allocates or locks.
*/
class AmpChain
{
public:
    /** The values the processor fills for every sub-block. Unit values 0..1 are knob positions. */
    struct Settings
    {
        float input = 0.0f;             // dB
        bool gateOn = true;
        float gate = -55.0f;            // threshold, dB
        bool boostOn = false;
        float boostDrive = 0.3f;
        float boostTone = 0.5f;
        float boostLevel = 0.0f;        // dB
        bool filterOn = false;
        int filterMode = 1;             // 0 low-pass, 1 band-pass, 2 high-pass
        bool filterPos = false;         // false: before the boost, true: after the power amp
        float filterCutoff = 0.5f;      // 20 Hz .. 20 kHz on a log scale
        float filterReso = 0.5f;
        int voice = 1;                  // 0 Clean, 1 Crunch, 2 Lead, 3 Metal
        int stages = 2;                 // 1..4
        float drive = 0.4f;
        float clip = 0.2f;
        float bias = 0.35f;
        float tight = 0.35f;
        bool bright = false;
        float bass = 0.5f;
        float mid = 0.5f;
        float midFreq = 0.45f;
        float treble = 0.5f;
        float presence = 0.5f;
        float depth = 0.5f;
        float power = 0.4f;
        float sag = 0.25f;
        bool speakerOn = true;
        float speakerTone = 0.55f;
        float speakerSize = 0.55f;
        float master = -6.0f;           // dB
    };

    //==============================================================================
    /** Noise gate at the head of the chain, with a 40 ms hold. */
    class InputGate
    {
    public:
        InputGate() noexcept { prepare (44100.0); }

        void prepare (double sampleRate) noexcept;
        void reset() noexcept;
        void setEnabled (bool shouldBeOn) noexcept { enabled = shouldBeOn; }
        /** Opens above the threshold and closes 6 dB below it. */
        void setThreshold (float thresholdDb) noexcept;
        float process (float x) noexcept;
        void process (float* samples, int n) noexcept;

        bool isOpen() const noexcept { return open; }
        float getGain() const noexcept { return gain; }
        float getEnvelope() const noexcept { return envelope; }
        int getHoldLength() const noexcept { return holdLength; }

    private:
        bool enabled = true;
        bool open = true;
        float openThreshold = 0.01f;
        float closeThreshold = 0.005f;
        float attackPole = 0.0f;
        float releasePole = 0.0f;
        float openingPole = 0.0f;
        float closingMultiplier = 0.0f;
        float envelope = 0.0f;
        float gain = 1.0f;
        int holdLength = 0;
        int holdCounter = 0;
        double sampleRate = 44100.0;
    };

    //==============================================================================
    /** Boost pedal: a clipped 720 Hz high band added to the clean input, through a tone low-pass. */
    class Boost
    {
    public:
        Boost() noexcept { prepare (44100.0); }

        void prepare (double sampleRate) noexcept;
        void reset() noexcept;
        void setParams (bool on, float drive, float tone, float levelDb) noexcept;
        float process (float x) noexcept;
        /** n samples in place; drive, level and highBand hold n values of scratch each. */
        void process (float* samples, int n, float* drive, float* level, float* highBand,
                      const VectorKernels& kernels) noexcept;

        float getDriveGain() const noexcept { return driveGain; }
        float getLevelGain() const noexcept { return levelGain; }

    private:
        double sampleRate = 44100.0;
        bool enabled = false;
        float driveGain = 13.0f;
        float levelGain = 1.0f;
        OnePoleSmoother driveSmoother, levelSmoother;
        float highPassCoefficient = 0.0f;
        float lowPassCoefficient = 0.0f;
        float highPassInput = 0.0f, highPassOutput = 0.0f;
        float lowPassState = 0.0f;
    };

    //==============================================================================
    /** Topology-preserving state-variable filter: 0 low-pass, 1 band-pass (+6 dB peak), 2 high-pass. */
    class Filter
    {
    public:
        Filter() noexcept { prepare (44100.0); }

        void prepare (double sampleRate) noexcept;
        void reset() noexcept;
        /** The cutoff is clamped to 20 Hz .. 0.45 of the sample rate. */
        void setParams (int mode, float cutoffHz, float resonance) noexcept;
        float process (float x) noexcept;
        void process (float* samples, int n) noexcept;

        float getDamping() const noexcept { return k; }

    private:
        void setCoefficients (float cutoffHz) noexcept;

        double sampleRate = 44100.0;
        int mode = 0;
        float k = 2.0f;
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
        float ic1 = 0.0f, ic2 = 0.0f;
    };

    //==============================================================================
    /** Loudspeaker colouring: high-pass, resonant peak and low-pass. */
    class SpeakerFilter
    {
    public:
        SpeakerFilter() noexcept { prepare (44100.0); }

        void prepare (double sampleRate) noexcept;
        void reset() noexcept;
        void setEnabled (bool shouldBeOn) noexcept { enabled = shouldBeOn; }
        void setParams (float tone, float size) noexcept;
        float process (float x) noexcept;
        void process (float* samples, int n) noexcept;

    private:
        bool enabled = true;
        float tone = 0.55f, size = 0.55f;
        double sampleRate = 44100.0;
        BiquadSection highPass, lowPass, peak;
    };

    //==============================================================================
    /** One to four cascaded saturating gain stages with a DC blocker. */
    class Preamp
    {
    public:
        Preamp() noexcept { prepare (44100.0); }

        void prepare (double sampleRate) noexcept;
        void reset() noexcept;
        void setParams (int voice, float drive, int stages, float clip, float bias) noexcept;
        float process (float x) noexcept;
        /** n samples in place; gains holds n values of scratch. */
        void process (float* samples, int n, float* gains, const VectorKernels& kernels) noexcept;

        int getStageCount() const noexcept { return stageCount; }
        /** The per-stage gain of the current sample. */
        float getStageGain() const noexcept { return stageGain; }

    private:
        struct StageState
        {
            float previousInput = 0.0f, highPassOutput = 0.0f, lowPassOutput = 0.0f;
        };

        void setFilters (float highPassHz, float lowPassHz) noexcept;

        std::array<StageState, 4> stageStates {};
        double sampleRate = 44100.0;
        int stageCount = 2;
        float stageGain = 1.0f;
        OnePoleSmoother gainSmoother;
        float clipBlend = 0.2f;
        float halfBias = 0.175f;
        float tanhHalfBias = 0.0f;
        float highPassCoefficient = 0.0f;
        float lowPassCoefficient = 0.0f;
        float dcPreviousInput = 0.0f, dcPreviousOutput = 0.0f;
        float dcPole = 0.99f;
    };

    //==============================================================================
    /** Bass low shelf, mid peak and treble high shelf. */
    class ToneStack
    {
    public:
        ToneStack() noexcept { prepare (44100.0); }

        void prepare (double sampleRate) noexcept;
        void reset() noexcept;
        void setParams (float bass, float mid, float treble, float midFreq) noexcept;
        float process (float x) noexcept;
        void process (float* samples, int n) noexcept;

    private:
        double sampleRate = 44100.0;
        BiquadSection bassShelf, midPeak, trebleShelf;
    };

    //==============================================================================
    /** Power amp saturation with supply sag, followed by the depth peak and presence shelf. */
    class PowerAmp
    {
    public:
        PowerAmp() noexcept { prepare (44100.0); }

        void prepare (double sampleRate) noexcept;
        void reset() noexcept;
        void setParams (float power, float sag, float presence, float depth) noexcept;
        float process (float x) noexcept;
        /** n samples in place; sagFactors holds n values of scratch. */
        void process (float* samples, int n, float* sagFactors, const VectorKernels& kernels) noexcept;

        float getDriveGain() const noexcept { return driveGain; }
        float getMakeUpGain() const noexcept { return makeUpGain; }

    private:
        double sampleRate = 44100.0;
        float driveGain = 1.0f;
        float makeUpGain = 1.0f;
        float sagAmount = 0.0f;
        float sagEnvelope = 0.0f;
        float sagAttackPole = 0.0f, sagReleasePole = 0.0f;
        BiquadSection presenceShelf, depthPeak;
    };

    //==============================================================================
    AmpChain() noexcept { prepare (44100.0); }

    /** Sample rate of the chain (the oversampled rate); 0 or less is taken as 44100. */
    void prepare (double sampleRate) noexcept;
    /** Clears every stage and re-arms the gain smoothers, so that the next setParams jumps. */
    void reset() noexcept;
    void setParams (const Settings& settings) noexcept;
    /** Mono, in place, stage by stage. */
    void process (float* samples, int count) noexcept;
    /** The same, one sample at a time through the whole chain (the reference of process()). */
    void processPerSample (float* samples, int count) noexcept;

    /** The longest run process() takes through the stages at once; longer calls are cut. */
    static constexpr int maxRun = 256;
    /** The instruction set of the vectorised loops (by default the best the processor has). */
    void setKernelPath (VectorKernels::Path path) noexcept { kernels = &VectorKernels::get (path); }
    VectorKernels::Path getKernelPath() const noexcept { return kernels->path; }

    double getSampleRate() const noexcept { return sampleRate; }
    const Settings& getSettings() const noexcept { return settings; }
    /** The linear input and master gains of the last sample processed. */
    float getInputGain() const noexcept { return inputGain; }
    float getMasterGain() const noexcept { return masterGain; }

private:
    float processSample (float x) noexcept;
    void processRun (float* samples, int n) noexcept;

    Settings settings;
    bool retuneAll = true;
    double sampleRate = 44100.0;
    float inputGain = 1.0f, masterGain = 1.0f;
    OnePoleSmoother inputSmoother, masterSmoother;

    InputGate inputGate;
    Filter filter;
    Boost boost;
    BiquadSection brightShelf;
    BiquadSection tightHighPass;
    Preamp preamp;
    ToneStack toneStack;
    PowerAmp powerAmp;
    SpeakerFilter speakerFilter;

    const VectorKernels* kernels = &VectorKernels::best();
    std::array<float, maxRun> inputGains {}, masterGains {}, scratchA {}, scratchB {}, scratchC {};
};

} // namespace zarnel
