// Units of the experimental effects.

#include "core/FxAdapter.h"

#include "dsp/BitCrusher.h"
#include "dsp/TapeWear.h"

namespace zarnel::fx
{

namespace
{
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

std::unique_ptr<FxEngine::Unit> createExperimentalUnit (const juce::String& catalogueId)
{
    if (catalogueId == "crush") return makeAdapter<Pexlor> (mapCrush);
    if (catalogueId == "lofi")  return makeAdapter<Morvess> (mapLofi);
    return {};
}

} // namespace zarnel::fx
