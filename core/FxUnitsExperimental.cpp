// Units of the experimental effects.

#include "core/FxAdapter.h"

#include "dsp/BitCrusher.h"
#include "dsp/Freeze.h"
#include "dsp/Glitch.h"
#include "dsp/Skellow.h"
#include "dsp/TapeWear.h"

#include <algorithm>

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

void mapRing (Skellow& effect, const float* v, double)
{
    Skellow::Params p;
    p.mode = choiceIndex (v[0]);
    p.freq = v[1];
    p.feedback = v[2];
    p.mix = v[3];
    effect.setParams (p);
}

void mapFreeze (Freeze& effect, const float* v, double)
{
    Freeze::Params p;
    p.hold = isOn (v[0]);
    p.autoCapture = isOn (v[1]);
    p.fadeMs = v[2];
    p.level = v[3];
    p.dry = v[4];
    effect.setParams (p);
}

void mapGlitch (Glitch& effect, const float* v, double tempoBpm)
{
    // The only mapping that uses the tempo: the step length is a note value at this tempo.
    effect.setTempo (std::clamp (tempoBpm, 20.0, 400.0));

    Glitch::Params p;
    p.stepBeats = (float) glitchSteps[std::clamp (choiceIndex (v[0]), 0, 3)].beats;
    p.chance = v[1];
    p.repeats = v[2];
    p.reverse = v[3];
    p.octave = v[4];
    p.mix = v[5];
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
    if (catalogueId == "crush")  return makeAdapter<Pexlor> (mapCrush);
    if (catalogueId == "ring")   return makeAdapter<Skellow> (mapRing);
    if (catalogueId == "freeze") return makeAdapter<Freeze> (mapFreeze);
    if (catalogueId == "glitch") return makeAdapter<Glitch> (mapGlitch);
    if (catalogueId == "lofi")   return makeAdapter<Morvess> (mapLofi);
    return {};
}

} // namespace zarnel::fx
