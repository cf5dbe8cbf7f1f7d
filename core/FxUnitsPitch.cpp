// Units of the effects octave, harm, transpose.

#include "core/FxAdapter.h"

#include "dsp/Harmonizer.h"
#include "dsp/Octaver.h"
#include "dsp/Transpose.h"

namespace zarnel::fx
{

namespace
{
void mapOctaver (Octaver& effect, const float* v, double)
{
    Octaver::Params p;
    p.sub1 = v[0];
    p.sub2 = v[1];
    p.up = v[2];
    p.dry = v[3];
    effect.setParams (p);
}

void mapHarmonizer (Harmonizer& effect, const float* v, double)
{
    Harmonizer::Params p;
    p.voice1 = roundSemitones (v[0]);
    p.voice2 = roundSemitones (v[1]);
    p.voice2Level = v[2];
    p.detune = v[3];
    p.bend = v[4];
    p.mix = v[5];
    effect.setParams (p);
}

void mapTranspose (Transpose& effect, const float* v, double)
{
    Transpose::Params p;
    p.shift = roundSemitones (v[0]);
    p.mix = v[1];
    p.tone = v[2];
    p.level = v[3];
    effect.setParams (p);
}
} // namespace

std::unique_ptr<FxEngine::Unit> createPitchUnit (const juce::String& catalogueId)
{
    if (catalogueId == "octave")    return makeAdapter<Octaver> (mapOctaver);
    if (catalogueId == "harm")      return makeAdapter<Harmonizer> (mapHarmonizer);
    if (catalogueId == "transpose") return makeAdapter<Transpose> (mapTranspose);
    return {};
}

} // namespace zarnel::fx
