#pragma once

#include "dsp/ModulationBlocks.h"

namespace zarnel
{

/** The photocell modulator ("vibe").

    Four first-order allpass stages per channel at base frequencies of 120, 330, 760 and
    1800 Hz, all scaled by one factor that a simulated lamp and photocell derive from a sine
    LFO: the lamp follows the LFO over 12 ms, the photocell brightens over 3 ms and darkens
    over 35 ms. "Chorus" mode mixes the chain with the dry input (notches where the chain's
    phase reaches 180 degrees); "Vibrato" mode outputs the chain alone. The coefficients are
    updated every second sample. Allocation-free.
*/
class Orrisk
{
public:
    struct Params
    {
        float rate = 3.0f;       // LFO rate, 0.05..20 Hz
        float intensity = 0.7f;  // sweep range, 0..1
        bool vibrato = false;    // false: "Chorus" mode, true: "Vibrato" mode
    };

    static constexpr int numStages = 4;
    static constexpr float baseFrequencies[numStages] = { 120.0f, 330.0f, 760.0f, 1800.0f };

    Orrisk() noexcept;

    /** Stores the sample rate (0 or less means 44100), computes the lamp and photocell
        coefficients, restores the default record and clears all state. */
    void prepare (double sampleRate) noexcept;

    /** Clears the stages, the LFO phase, the lamp, the photocell and the update countdown. */
    void reset() noexcept;

    /** Stores the record with the rate and intensity clamped (NaN to the lower limit). */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The record as clamped by setParams. */
    const Params& getParams() const noexcept { return params; }

private:
    double sampleRate = 44100.0;
    Params params;
    modulation::AllpassStage stages[2][numStages];
    modulation::LfoPhase lfo;
    float lamp = 0.0f;
    float photocell = 0.0f;
    float lampCoefficient = 1.0f;
    float brighteningCoefficient = 1.0f;
    float darkeningCoefficient = 1.0f;
    modulation::EverySecondSample coefficientUpdate;
};

} // namespace zarnel
