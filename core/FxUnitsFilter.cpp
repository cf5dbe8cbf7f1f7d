// Units of the effects wah, talk, eq.

#include "core/FxAdapter.h"

#include "dsp/Tavrin.h"
#include "dsp/Wah.h"
#include "dsp/Yelvast.h"

namespace zarnel::fx
{

namespace
{
void mapWah (Wah& effect, const float* v, double)
{
    Wah::Params p;
    p.mode = choiceIndex (v[0]); // not clamped: unknown modes act as manual
    p.position = v[1];
    p.resonance = v[2];
    p.sensitivity = v[3];
    p.rateHz = v[4];
    effect.setParams (p);
}

void mapTalk (Yelvast& effect, const float* v, double)
{
    Yelvast::Params p;
    p.mode = choiceIndex (v[0]); // not clamped: unknown modes act as manual
    p.vowel = v[1];
    p.resonance = v[2];
    p.sensitivity = v[3];
    p.rateHz = v[4];
    p.mix = v[5];
    effect.setParams (p);
}

void mapEq (Tavrin& effect, const float* v, double)
{
    Tavrin::Params p;

    for (int band = 0; band < Tavrin::numBands; ++band)
        p.bandGainDb[band] = v[band];

    p.levelDb = v[Tavrin::numBands];
    effect.setParams (p);
}
} // namespace

std::unique_ptr<FxEngine::Unit> createFilterUnit (const juce::String& catalogueId)
{
    if (catalogueId == "wah")  return makeAdapter<Wah> (mapWah);
    if (catalogueId == "talk") return makeAdapter<Yelvast> (mapTalk);
    if (catalogueId == "eq")   return makeAdapter<Tavrin> (mapEq);
    return {};
}

} // namespace zarnel::fx
