#pragma once

#include "dsp/DelayLine.h"
#include "dsp/OnePoleSmoother.h"
#include "dsp/PitchShifter.h"
#include "dsp/XorShift32.h"

#include <array>
#include <limits>

namespace zarnel
{

/** The stereo reverb of the "reverb" catalogue entry.

    Room, Hall, Plate and Shimmer run one figure-of-eight plate tank whose delay lengths and
    output taps are given at 29761 Hz and scaled by the sample rate and a per-type length
    scale; Spring runs two dispersive feedback loops (one per channel); Shimmer feeds an
    octave-up copy of the tank's output back into the tank. A pre-delay, a tone low-pass, a
    smoothed wet mix and a 6 ms fade around type changes surround the engines. The input is
    summed to mono, the output is stereo.

    prepare() is the only operation that allocates; process() runs in place.
*/
class Reverb
{
public:
    enum Type
    {
        room = 0,
        hall = 1,
        plate = 2,
        spring = 3,
        shimmer = 4
    };

    static constexpr int numTypes = 5;

    struct Params
    {
        int type = plate;          // 0 Room, 1 Hall, 2 Plate, 3 Spring, 4 Shimmer
        float size = 0.5f;         // decay amount, 0..1
        float brightness = 0.5f;   // 1 - damping, 0..1
        float preDelayMs = 10.0f;  // 0..250 ms
        float mix = 0.25f;         // wet amount, 0..1
    };

    /** The tank's lines, in the order the lengths table lists them. */
    enum TankLine
    {
        diffuser1 = 0,     // 142
        diffuser2,         // 107
        diffuser3,         // 379
        diffuser4,         // 277
        leftModAllpass,    // 672
        rightModAllpass,   // 908
        leftAllpass,       // 1800
        rightAllpass,      // 2656
        leftDelay1,        // 4453
        leftDelay2,        // 3720
        rightDelay1,       // 4217
        rightDelay2,       // 3163
        numTankLines
    };

    static constexpr int numTaps = 7;
    static constexpr double referenceRate = 29761.0;
    static constexpr float largestLengthScale = 1.5f;
    static constexpr int numSpringStages = 40;
    static constexpr int maxSpringStretch = 32;

    /** Lengths at the reference rate, in TankLine order. */
    static const std::array<int, numTankLines> tankLengths;

    /** Output taps at the reference rate, and the line each of them reads. */
    static const std::array<int, numTaps> leftTaps, rightTaps;
    static const std::array<int, numTaps> leftTapLines, rightTapLines;

    Reverb();

    /** Sizes every line for the largest type and the 250 ms pre-delay, selects Plate, applies
        the default record and clears all state. A rate of 0 or less counts as 44100. */
    void prepare (double sampleRate);

    /** Clears every engine and filter (not the spring's random state); the next record's mix
        is taken at once and a type change before the next block applies at once. */
    void reset() noexcept;

    /** Stores the record with every field clamped. A type change before the first block after
        prepare() or reset() applies at once; later, process() fades out, switches and fades in. */
    void setParams (Params newParams) noexcept;

    /** Processes count samples of both channels in place. */
    void process (float* left, float* right, int count) noexcept;

    //==============================================================================
    // Read-only views of the state, for inspection.
    const Params& getParams() const noexcept          { return params; }
    double getSampleRate() const noexcept             { return sampleRate; }
    int getCurrentType() const noexcept               { return currentType; }
    bool isTypeChangePending() const noexcept         { return pendingTypeChange; }
    float getFadeGain() const noexcept                { return fadeGain; }
    float getDecay() const noexcept                   { return tank.decay; }
    float getDamping() const noexcept                 { return tank.damping; }
    float getBandwidth() const noexcept               { return tank.bandwidth; }
    float getSpringFeedback() const noexcept          { return springFeedback; }
    int getSpringStretch() const noexcept             { return springStretch; }
    float getShimmerAmount() const noexcept           { return shimmerAmount; }
    float getPreDelaySamples() const noexcept         { return preDelaySamples; }
    int getPreDelayLineSize() const noexcept          { return preDelayLine.getSize(); }
    float getToneCoefficient() const noexcept         { return toneCoefficient; }
    float getSmoothedMix() const noexcept             { return mixSmoother.current; }
    float getExcursion() const noexcept               { return tank.excursion; }
    int getTankDelay (int line) const noexcept;
    int getTankLineSize (int line) const noexcept;
    int getOutputTap (int channel, int index) const noexcept;
    int getSpringLoopLineSize (int channel) const noexcept;

    /** The per-type wet gain. */
    static float wetGainFor (int type) noexcept;

private:
    struct Line
    {
        DelayLine line;
        int delay = 1;
        float coefficient = 0.0f;
    };

    struct Tank
    {
        std::array<Line, numTankLines> lines;
        std::array<int, numTaps> leftTaps {}, rightTaps {};
        float lengthScale = 1.0f;
        float excursion = 16.0f;
        float lfoPhase = 0.0f;
        float lfoIncrement = 0.0f;
        float bandwidthState = 0.0f;
        float dampLeft = 0.0f, dampRight = 0.0f;
        float loopEndLeft = 0.0f, loopEndRight = 0.0f;
        float decay = 0.5f;
        float damping = 0.0f;
        float bandwidth = 0.85f;
    };

    struct SpringStage
    {
        std::array<float, maxSpringStretch> inputs {};
        std::array<float, maxSpringStretch> outputs {};
        int index = 0;
    };

    struct SpringChannel
    {
        std::array<SpringStage, numSpringStages> stages;
        DelayLine loop;
        float baseDelay = 0.0f;
        float lowPass = 0.0f;
        float highPass = 0.0f;
        float noise = 0.0f;
        float lastOutput = 0.0f;
    };

    void configureTank (int type) noexcept;
    void clearTank() noexcept;
    void clearSpring() noexcept;
    void clearEngines() noexcept;
    void switchType() noexcept;
    void processTank (float x, float& outLeft, float& outRight) noexcept;
    float processSpringChannel (SpringChannel& channel, float x) noexcept;

    double sampleRate = 44100.0;
    Params params;
    int currentType = plate;
    bool firstBlock = true;
    bool pendingTypeChange = false;
    float fadeGain = 1.0f;
    float fadeStep = 1.0f;

    Tank tank;

    std::array<SpringChannel, 2> springChannels;
    int springStretch = 6;
    float springFeedback = 0.7f;
    float springInputLowPass = 0.0f;
    float springInputCoefficient = 0.0f;   // 180 Hz
    float springLoopLowCoefficient = 0.0f; // 4200 Hz
    float springLoopHighCoefficient = 0.0f;// 40 Hz
    float springNoiseCoefficient = 0.0f;   // 3 Hz
    XorShift32 random { 0x2545F491u };     // shared by both channels, never reseeded

    PitchShifter shifter;
    float shimmerHighPassState = 0.0f;
    float shimmerHighPassCoefficient = 0.0f;
    float shimmerAmount = 0.0f;
    float feedbackSample = 0.0f;

    float toneLeft = 0.0f, toneRight = 0.0f;
    float toneCoefficient = 1.0f;
    // The brightness toneCoefficient was worked out for (NaN: none; prepare clears it, as the
    // rate changes there).
    float toneDesignedFor = std::numeric_limits<float>::quiet_NaN();

    DelayLine preDelayLine;
    float preDelaySamples = 0.0f;

    OnePoleSmoother mixSmoother;
};

} // namespace zarnel
