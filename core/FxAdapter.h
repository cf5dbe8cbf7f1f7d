#pragma once

// The template that turns one plain effect class into an engine unit, and the family factories
// that createUnit asks in turn. Each family's mappings live in their own source file.

#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"

#include <cmath>

namespace zarnel::fx
{

/** Turns one plain effect class into a unit: owns the effect and forwards to it, converting the
    engine's flat list of values into the effect's parameter record through `mapping`. */
template <typename Effect>
class Adapter : public FxEngine::Unit
{
public:
    using Mapping = void (*) (Effect& effect, const float* values, double tempoBpm);

    Adapter (Mapping mappingToUse, bool hasTailToUse) : mapping (mappingToUse), hasTailFlag (hasTailToUse) {}

    void prepare (double sampleRate) override { effect.prepare (sampleRate); }
    void reset() override { effect.reset(); }
    void setParams (const float* values, double tempoBpm) override { mapping (effect, values, tempoBpm); }
    void process (float* left, float* right, int numSamples) override { effect.process (left, right, numSamples); }
    bool hasTail() const override { return hasTailFlag; }

protected:
    Effect effect;

private:
    Mapping mapping;
    bool hasTailFlag;
};

/** True when the catalogue entry says the effect rings out after switch-off. */
inline bool ringsOut (const juce::String& catalogueId)
{
    const int index = findEffectIndex (catalogueId);
    return index >= 0 && getEffectCatalogue()[(size_t) index].tail == EffectTail::RingsOut;
}

/** The unit of a catalogue entry; whether it rings out comes from the entry. */
template <typename Effect>
std::unique_ptr<FxEngine::Unit> makeAdapter (const juce::String& catalogueId, typename Adapter<Effect>::Mapping mapping)
{
    return std::make_unique<Adapter<Effect>> (mapping, ringsOut (catalogueId));
}

/** Semitone steps of the pitch effects: nearest whole number, halves away from zero. */
inline float roundSemitones (float v) noexcept { return std::round (v); }

// Each family answers the catalogue ids of its own effects and null for every other id.
std::unique_ptr<FxEngine::Unit> createDynamicsUnit (const juce::String& catalogueId);   // comp, swell, od, fuzz
std::unique_ptr<FxEngine::Unit> createFilterUnit (const juce::String& catalogueId);     // wah, talk, eq
std::unique_ptr<FxEngine::Unit> createPitchUnit (const juce::String& catalogueId);      // octave, harm, transpose
std::unique_ptr<FxEngine::Unit> createFarnishUnit (const juce::String& catalogueId);    // peq
std::unique_ptr<FxEngine::Unit> createModulationUnit (const juce::String& catalogueId); // chorus, flanger, phaser, vibe, trem
std::unique_ptr<FxEngine::Unit> createTimeUnit (const juce::String& catalogueId);       // delay, reverb
std::unique_ptr<FxEngine::Unit> createExperimentalUnit (const juce::String& catalogueId); // crush, ring, freeze, glitch, lofi

} // namespace zarnel::fx
