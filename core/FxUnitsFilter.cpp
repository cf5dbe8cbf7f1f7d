// Units of the effects wah, talk, eq.

#include "core/ControlPositions.h"
#include "core/FxAdapter.h"

#include "dsp/Tavrin.h"
#include "dsp/Wah.h"
#include "dsp/Yelvast.h"

namespace zarnel::fx
{

namespace
{
// The rate is handed over in Hz and the tempo argument is ignored, so this mapping does not tie
// the sweep to the tempo.
void mapWah (Wah& effect, const float* v, double)
{
    Wah::Params p;
    p.mode = choiceIndex (v[pos::wah::mode]); // not clamped: unknown modes act as manual
    p.position = v[pos::wah::position];
    p.resonance = v[pos::wah::resonance];
    p.sensitivity = v[pos::wah::sensitivity];
    p.rateHz = v[pos::wah::rate];
    effect.setParams (p);
}

void mapTalk (Yelvast& effect, const float* v, double)
{
    Yelvast::Params p;
    p.mode = choiceIndex (v[pos::talk::mode]); // not clamped: unknown modes act as manual
    p.vowel = v[pos::talk::vowel];
    p.resonance = v[pos::talk::resonance];
    p.sensitivity = v[pos::talk::sensitivity];
    p.rateHz = v[pos::talk::rate];
    p.mix = v[pos::talk::mix];
    effect.setParams (p);
}

void mapEq (Tavrin& effect, const float* v, double)
{
    Tavrin::Params p;

    // The effect's own band count drives the loop, so pos::eq::band must give a valid position for
    // each index below Tavrin::numBands.
    for (int band = 0; band < Tavrin::numBands; ++band)
        p.bandGainDb[band] = v[pos::eq::band (band)];

    p.levelDb = v[pos::eq::level];
    effect.setParams (p);
}
} // namespace

// Ids are compared whole, so "peq" does not match "eq" here and is left to a later family. The
// empty result tells createUnit to keep asking.
std::unique_ptr<FxEngine::Unit> createFilterUnit (const juce::String& catalogueId)
{
    if (catalogueId == "wah")  return makeAdapter<Wah> (catalogueId, mapWah);
    if (catalogueId == "talk") return makeAdapter<Yelvast> (catalogueId, mapTalk);
    if (catalogueId == "eq")   return makeAdapter<Tavrin> (catalogueId, mapEq);
    return {};
}

} // namespace zarnel::fx
