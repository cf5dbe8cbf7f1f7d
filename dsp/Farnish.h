#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/OnePoleSmoother.h"

#include <atomic>

namespace zarnel
{

/** The seven-band equaliser ("peq").

    Each band has a type (0 Peak, 1 Low Shelf, 2 High Shelf, 3 Low Pass, 4 High Pass,
    5 Notch, 6 Band Pass, 7 Off), a frequency, a gain, a Q and, for the passes, a slope of
    12 to 48 dB per octave made of up to four cascaded sections. Sections are matched
    second-order designs (poles by impulse invariance, numerator fitted to the analog
    prototype at 0 Hz, at the band frequency and at Nyquist); the notch is a plain RBJ notch.

    Frequencies (in log2), Qs and gains glide over 20 ms and retune a band at most once per
    32-sample sub-block; a change of type or slope crossfades the old and new filters over
    10 ms. The bands run on left and right, on mid only or on side only. A dynamic Peak or
    shelf moves its gain by half its detector's excess over the threshold, limited to the
    range. One band can be soloed (only it is applied) or listened to (the output becomes
    what the band acts on). The output level glides over 15 ms, the optional automatic gain
    compensation over 40 ms.

    The audio path never allocates or locks. The solo and listen selections and the dynamic
    gain readouts are single atomics that another thread may touch.
*/
class Farnish
{
public:
    static constexpr int numBands = 7;
    static constexpr int maxStages = 4;

    /** The settings of one band. `q` is the real Q (for the shelves the shelf slope S),
        already scaled by qFromNormalised. */
    struct Band
    {
        int type = 0;
        float freqHz = 1000.0f;
        float gainDb = 0.0f;
        float q = 1.0f;
        int slope = 0;           // 0..3: 12, 24, 36 or 48 dB/oct (Low Pass and High Pass only)
        bool dynamic = false;
        float thresholdDb = -30.0f;
        float rangeDb = -6.0f;   // negative cuts, positive boosts
        float attackMs = 10.0f;
        float releaseMs = 120.0f;
    };

    struct Params
    {
        Band bands[numBands];
        float outputDb = 0.0f;   // not clamped
        int channelMode = 0;     // 0 Stereo, 1 Mid, 2 Side
        bool autoGain = false;
    };

    //==============================================================================
    /** True for Peak, Low Shelf and High Shelf (types 0, 1 and 2). */
    static bool typeHasGain (int type) noexcept;

    /** The Q (for the shelves: the shelf slope S) of a 0..1 control; x is clamped to 0..1. */
    static float qFromNormalised (int type, float x) noexcept;

    /** The 0..1 control of a Q, clamped to 0..1; the inverse of qFromNormalised. */
    static float normalisedFromQ (int type, float q) noexcept;

    /** The control position of the type's default Q (1 for Peak and shelves,
        0.707 for the passes and Off, 4 for Notch). */
    static float defaultQNormalised (int type) noexcept;

    /** The Q of a shelf of slope S (0.1..5) and gain (-24..24 dB); S = 1 gives 0.7071 and no
        result exceeds 1.5. */
    static float shelfQFromSlope (float slope, float gainDb) noexcept;

    //==============================================================================
    Farnish() noexcept;

    /** Stores the rate (0 or less means 44100), sets the smoothing times, applies the start
        layout (40 Hz high-pass, low shelf, three peaks, high shelf, 16 kHz low-pass, all flat)
        and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears the filter memory and the dynamics, re-arms the smoothers and redesigns every
        band from its stored settings. */
    void reset() noexcept;

    /** Takes new settings: frequencies are clamped to 10..30000 Hz and gains to -24..24 dB for
        their smoothers; a change of type, slope or dynamic switch applies at once. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place, in sub-blocks of at most 32 samples. */
    void process (float* left, float* right, int numSamples) noexcept;

    //==============================================================================
    /** Applies only band 0..6; any other value clears the solo. */
    void setSoloBand (int band) noexcept;

    /** The band whose filtered input replaces the output (0..6), or -1 for none. Written by
        the engine's unit, read by process at every sub-block. */
    std::atomic<int> listenBand { -1 };

    /** The current dynamic gain of band 0..6 in dB; 0 for any other index. */
    float getReadout (int band) const noexcept;

    //==============================================================================
    /** Designs band i from settings b and a total gain (smoothed plus dynamic) in dB. */
    void designBand (int band, const Band& b, float totalGainDb) noexcept;

    /** Designs the listen sections for band i from its smoothed frequency and Q. */
    void designListenFilter (int band) noexcept;

    /** Designs band i's level detector (for dynamic Peak and shelf bands). */
    void designDetectorFilter (int band) noexcept;

    /** The complex response of band i's designed stages at a frequency in Hz. */
    void bandComplexResponse (int band, float frequencyHz, float& re, float& im) const noexcept;

    /** Band i's response in dB; 0 when the band is out of range, inactive or Off. */
    float bandResponseDb (int band, float frequencyHz) const noexcept;

    /** The response of the whole curve in dB: the active bands (only the solo band while
        one is set), the output level and the compensation. */
    float responseDb (float frequencyHz) const noexcept;

    //==============================================================================
    int getStageCount (int band) const noexcept { return stageCount[band]; }
    bool isBandActive (int band) const noexcept { return bandActive[band]; }
    float getAppliedGainDb (int band) const noexcept { return appliedGainDb[band]; }
    const BiquadSection& getSection (int channel, int band, int stage) const noexcept { return sections[channel][band][stage]; }
    float getAutoGainDb() const noexcept { return autoGainDb; }
    int getChannelMode() const noexcept { return channelMode; }

private:
    static constexpr int subBlockSize = 32;

    void designBandSmoothed (int band, float totalGainDb) noexcept;
    void clearDynamics (int band) noexcept;
    void runDetector (int band, const float* first, const float* second, int count) noexcept;
    float compensationDb (const Params& p) noexcept;

    double sampleRate = 44100.0;

    BiquadSection sections[2][numBands][maxStages];
    int stageCount[numBands] = {};
    bool bandActive[numBands] = {};
    float appliedGainDb[numBands] = {};
    Band bands[numBands];
    BiquadSection listenSections[2];
    BiquadSection detectorSections[numBands];

    OnePoleSmoother gainSmoothers[numBands], frequencySmoothers[numBands], qSmoothers[numBands];
    OnePoleSmoother outputSmoother, autoGainSmoother;

    BiquadSection fadeSections[2][numBands][maxStages];
    int fadeStageCount[numBands] = {};
    float fadePosition[numBands] = {};
    float fadeStep = 0.002f;

    std::atomic<int> soloBand { -1 };
    int listenDesignedBand = -1;
    float listenPosition = 0.0f;

    float outputDb = 0.0f, outputGain = 1.0f;
    int channelMode = 0, channelModeTarget = 0;
    float channelFadePosition = 1.0f, channelFadeStep = 0.004f;
    bool immediateChannel = true;

    bool autoGain = false;
    float autoGainDb = 0.0f;
    Band cacheBands[numBands];
    float cacheCompensationDb = 0.0f;
    bool cacheValid = false;

    float envelope[numBands] = {};
    float dynamicGainDb[numBands] = {};
    std::atomic<float> readouts[numBands];
};

} // namespace zarnel
