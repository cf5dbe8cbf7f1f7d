#pragma once

#include "dsp/ModulationBlocks.h"

namespace zarnel
{

/** The phaser ("phaser").

    A chain of 2 to 12 first-order allpass stages per channel, all at one corner frequency
    that a sine LFO sweeps exponentially around 800 Hz (160 Hz .. 4 kHz at full depth), with
    feedback from the chain output and a wet/dry mix. The right channel's LFO runs a fifth of
    a cycle ahead. The coefficients are updated every second sample. Allocation-free.
*/
class Phaser
{
public:
    struct Params
    {
        float rate = 0.5f;      // LFO rate, 0.01..20 Hz
        float depth = 0.8f;     // sweep depth, 0..1
        float feedback = 0.3f;  // regeneration, 0..0.95
        int stages = 4;         // allpass stages per channel, 2..12
        float mix = 0.5f;       // wet share, 0..1
    };

    static constexpr int maxStages = 12;

    Phaser() noexcept;

    /** Stores the sample rate (0 or less means 44100), restores the default record and
        clears all state; the coefficients are computed at the first sample. */
    void prepare (double sampleRate) noexcept;

    /** Clears the stages, the feedback, the LFO phase and the update countdown. */
    void reset() noexcept;

    /** Stores the record with every field clamped (NaN to the lower limit). */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The record as clamped by setParams. */
    const Params& getParams() const noexcept { return params; }

private:
    struct Channel
    {
        modulation::AllpassStage stages[maxStages];
        float feedbackState = 0.0f;
    };

    double sampleRate = 44100.0;
    Params params;
    Channel channels[2];
    modulation::LfoPhase lfo;
    modulation::EverySecondSample coefficientUpdate;
};

} // namespace zarnel
