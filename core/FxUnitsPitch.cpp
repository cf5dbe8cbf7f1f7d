// Units of the effects octave, harm, transpose.

#include "core/ControlPositions.h"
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
    p.sub1 = v[pos::octave::sub1];
    p.sub2 = v[pos::octave::sub2];
    p.up = v[pos::octave::up];
    p.dry = v[pos::octave::dry];
    effect.setParams (p);
}

void mapHarmonizer (Harmonizer& effect, const float* v, double)
{
    Harmonizer::Params p;
    // Only the two voices pass through roundSemitones; detune, bend, the second voice's level and
    // the mix are handed on exactly as they stand in the value array.
    p.voice1 = roundSemitones (v[pos::harm::voice1]);
    p.voice2 = roundSemitones (v[pos::harm::voice2]);
    p.voice2Level = v[pos::harm::voice2Level];
    p.detune = v[pos::harm::detune];
    p.bend = v[pos::harm::bend];
    p.mix = v[pos::harm::mix];
    effect.setParams (p);
}

void mapTranspose (Transpose& effect, const float* v, double)
{
    Transpose::Params p;
    p.shift = roundSemitones (v[pos::transpose::shift]);
    p.mix = v[pos::transpose::mix];
    p.tone = v[pos::transpose::tone];
    p.level = v[pos::transpose::level];
    effect.setParams (p);
}
} // namespace

// Picks the unit by catalogue id. The id, the effect type and the mapping function in a line
// belong together, because each mapping reads the value array by the positions of its own effect.
// An id that matches none of the three gives an empty pointer, so the caller has to test the
// result before using it.
std::unique_ptr<FxEngine::Unit> createPitchUnit (const juce::String& catalogueId)
{
    if (catalogueId == "octave")    return makeAdapter<Octaver> (catalogueId, mapOctaver);
    if (catalogueId == "harm")      return makeAdapter<Harmonizer> (catalogueId, mapHarmonizer);
    if (catalogueId == "transpose") return makeAdapter<Transpose> (catalogueId, mapTranspose);
    return {};
}

} // namespace zarnel::fx
