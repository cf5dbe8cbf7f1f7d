#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/EffectCatalogue.h"
#include "dsp/DelayLine.h"
#include "dsp/Roruz.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace zarnel::fx
{

/** The effects engine: one unit per catalogue entry, played in the chain order around the amp.

    The message thread publishes an order; the audio thread takes it over behind a 6 ms fade of
    the whole chain output, with a single try of the order lock. Every unit has a 12 ms
    crossfade on its enable switch; the delay and the reverb ring out after switch-off. Unit
    values are read from the parameter tree's raw values, with the delay time locked to the
    tempo and the modulation offsets added in the parameters' normalised ranges. */
class FxEngine
{
public:
    /** The engine's view of one effect. */
    class Unit
    {
    public:
        virtual ~Unit() = default;

        virtual void prepare (double sampleRate) = 0;
        virtual void reset() = 0;
        virtual void setParams (const float* values, double tempoBpm) = 0;
        virtual void process (float* left, float* right, int numSamples) = 0;
        virtual bool hasTail() const { return false; }
        virtual float getReadout (int index) const { return 0.0f; }
        virtual void setSoloBand (int band) {}
        virtual void setListenBand (int band) {}
        virtual bool handlesBypass() const { return false; }
        virtual void setBypassed (bool bypassed) {}
        virtual void setKey (const float* left, const float* right) {}
        virtual const void* getState() const { return nullptr; }
    };

    explicit FxEngine (juce::AudioProcessorValueTreeState& parameters);
    ~FxEngine();

    void prepare (double sampleRate, int maxBlockSize);
    void reset();

    /** Publishes a new chain order (message thread); entries beyond 32 are dropped. */
    void setOrder (const ChainOrder& order);
    /** The order last published. */
    ChainOrder getOrder() const;

    /** Audio thread, once per block: the tempo (20..400 BPM); carries out a pending order swap. */
    void setTempo (double bpm) noexcept;

    /** The units before (preAmp) or after the amp marker of the played order, in place. */
    void processSection (bool preAmp, float* left, float* right, int numSamples,
                         const float* modulationFrames, int subBlockSize) noexcept;

    /** One unit by catalogue index, whether or not it is in the order. */
    void processUnitAt (int catalogueIndex, float* left, float* right, int numSamples,
                        const float* modulationFrames, int subBlockSize,
                        const float* keyLeft, const float* keyRight) noexcept;

    /** The order-swap fade after the chain of every chunk; right may be null. */
    void applyOrderFade (float* left, float* right, int numSamples) noexcept;

    /** The current dynamic gain of a band of the band equaliser unit, in dB. */
    float getPeqBandGain (int band) const;
    void setPeqSoloBand (int band);
    void setPeqListenBand (int band);
    /** The gate unit's meter history, or null when the engine has none. */
    const zarnel::Roruz::MeterHistory* getGateMeters() const;

    /** Position of the amp marker in the played order, and the entries it holds. */
    int getAmpPosition() const noexcept { return ampPosition; }
    int getActiveCount() const noexcept { return activeCount; }
    double getTempo() const noexcept { return tempoBpm; }
    double getSampleRate() const noexcept { return sampleRate; }
    float getOrderGain() const noexcept { return orderGain; }

    /** The unit of a catalogue entry, or null. */
    Unit* getUnit (int catalogueIndex) const noexcept;
    /** Puts another unit into a slot (message thread, audio stopped); for probes and tools. */
    void replaceUnit (int catalogueIndex, std::unique_ptr<Unit> unit);
    /** Whether a slot's unit is running, and where its enable crossfade stands. */
    bool isUnitActive (int catalogueIndex) const noexcept;
    float getUnitFade (int catalogueIndex) const noexcept;

    /** Sizes the lines of the delayed dry path for delays of up to maxDelaySamples at the
        prepared block size (message thread, after prepare, audio stopped). */
    void prepareDryDelay (int maxDelaySamples);
    /** Delays the dry signal of one unit by this many samples (limited to what the lines hold):
        its pass-through while it is switched off and the dry side of its enable crossfade, so
        that a unit whose output lags by the latency the host compensates stays aligned with it
        either way. Another index (-1 for none) clears the lines. Audio thread, once per block. */
    void setDryDelay (int catalogueIndex, int samples) noexcept;

    /** The lock that guards the published order; a caller holding it postpones the swap. */
    juce::SpinLock& getOrderLock() const noexcept { return orderLock; }

    static constexpr int maxChainLength = 32;
    static constexpr float ringOutFeedbackCap = 0.92f;

private:
    struct ParamBinding
    {
        std::atomic<float>* rawValue = nullptr;
        juce::RangedAudioParameter* parameter = nullptr;
        int modTarget = -1;
    };

    struct UnitSlot
    {
        std::unique_ptr<Unit> unit;
        std::atomic<float>* enableValue = nullptr;
        std::vector<ParamBinding> bindings;
        std::vector<float> values;
        float fade = 0.0f;
        bool active = false;
        int silentSamples = 0;
    };

    void applyPendingOrder() noexcept;
    void processUnit (UnitSlot& slot, int index, float* left, float* right, int numSamples,
                      const float* modulationFrames, int subBlockSize,
                      const float* keyLeft, const float* keyRight) noexcept;
    void computeUnitParams (UnitSlot& slot, int index, const float* frame) noexcept;
    static bool isModulated (const UnitSlot& slot, const float* modulationFrames, int frameCount) noexcept;
    void startSlot (UnitSlot& slot) noexcept;
    void delayDry (const float* left, const float* right, int numSamples) noexcept;

    std::vector<UnitSlot> slots;
    double sampleRate = 44100.0;
    double tempoBpm = 120.0;
    float unitFadeStep = 0.001f;
    std::vector<float> dryLeft, dryRight;
    std::array<int, maxChainLength> activeOrder {};
    int activeCount = 0;
    int ampPosition = 0;
    mutable juce::SpinLock orderLock;
    std::array<int, maxChainLength> pendingOrder {};
    int pendingCount = 0;
    std::atomic<int> pendingVersion { 0 };
    int appliedVersion = 0;
    float orderGain = 1.0f;
    bool orderFading = false;
    float orderFadeStep = 0.004f;
    int delayIndex = -1, peqIndex = -1, gateIndex = -1;
    std::array<zarnel::DelayLine, 2> dryDelayLines;
    int dryDelayIndex = -1, dryDelaySamples = 0;
};

/** A new unit for a catalogue id, or null for an id without one. */
std::unique_ptr<FxEngine::Unit> createUnit (const juce::String& catalogueId);

/** Choice value to index: int (v + 0.5), truncated towards zero. */
inline int choiceIndex (float v) noexcept { return (int) (v + 0.5f); }
/** Toggle value to switch. */
inline bool isOn (float v) noexcept { return v >= 0.5f; }

} // namespace zarnel::fx
