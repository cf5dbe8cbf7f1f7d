// The engine's units: one adapter per effect class, turning the engine's flat list of values
// into the effect's parameter record.

#include "core/FxEngine.h"

#include "dsp/BitCrusher.h"
#include "dsp/Reverb.h"
#include "dsp/StereoDelay.h"
#include "dsp/TapeWear.h"

namespace zarnel::fx
{

namespace
{
/** Turns one plain effect class into a unit. */
template <typename Effect>
class Adapter final : public FxEngine::Unit
{
public:
    using Mapping = void (*) (Effect& effect, const float* values, double tempoBpm);

    Adapter (Mapping mappingToUse, bool hasTailToUse) : mapping (mappingToUse), hasTailFlag (hasTailToUse) {}

    void prepare (double sampleRate) override { effect.prepare (sampleRate); }
    void reset() override { effect.reset(); }
    void setParams (const float* values, double tempoBpm) override { mapping (effect, values, tempoBpm); }
    void process (float* left, float* right, int numSamples) override { effect.process (left, right, numSamples); }
    bool hasTail() const override { return hasTailFlag; }

private:
    Effect effect;
    Mapping mapping;
    bool hasTailFlag;
};

template <typename Effect>
std::unique_ptr<FxEngine::Unit> makeAdapter (typename Adapter<Effect>::Mapping mapping, bool hasTail = false)
{
    return std::make_unique<Adapter<Effect>> (mapping, hasTail);
}

//==============================================================================
// Mappings: the engine's values, in the catalogue entry's control order, into each record.

void mapDelay (StereoDelay& effect, const float* v, double)
{
    StereoDelay::Params p;
    p.type = choiceIndex (v[0]);
    p.timeMs = v[1]; // "delaySync" and "delayDiv" are already folded into the time
    p.feedback = v[4];
    p.tone = v[5];
    p.mix = v[7];
    p.mod = v[6];
    effect.setParams (p);
}

void mapReverb (Reverb& effect, const float* v, double)
{
    Reverb::Params p;
    p.type = choiceIndex (v[0]);
    p.size = v[1];
    p.brightness = 1.0f - v[2];
    p.preDelayMs = v[3];
    p.mix = v[4];
    effect.setParams (p);
}

void mapCrush (Pexlor& effect, const float* v, double)
{
    Pexlor::Params p;
    p.bits = v[0];
    p.rate = v[1];
    p.tone = v[2];
    p.mix = v[3];
    effect.setParams (p);
}

void mapLofi (Morvess& effect, const float* v, double)
{
    Morvess::Params p;
    p.wow = v[0];
    p.flutter = v[1];
    p.sat = v[2];
    p.age = v[3];
    p.mix = v[4];
    effect.setParams (p);
}

} // namespace

std::unique_ptr<FxEngine::Unit> createUnit (const juce::String& catalogueId)
{
    // Effect classes that are not written yet have no unit; the engine skips their slots.
    if (catalogueId == "delay")   return makeAdapter<StereoDelay> (mapDelay, true);
    if (catalogueId == "reverb")  return makeAdapter<Reverb> (mapReverb, true);
    if (catalogueId == "crush")   return makeAdapter<Pexlor> (mapCrush);
    if (catalogueId == "lofi")    return makeAdapter<Morvess> (mapLofi);
    return {};
}

} // namespace zarnel::fx
