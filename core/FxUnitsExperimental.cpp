// Units of the experimental effects.

#include "core/ControlPositions.h"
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
    p.bits = v[pos::crush::bits];
    p.rate = v[pos::crush::rate];
    p.tone = v[pos::crush::tone];
    p.mix = v[pos::crush::mix];
    effect.setParams (p);
}

void mapRing (Skellow& effect, const float* v, double)
{
    Skellow::Params p;
    // Choices arrive as floats, and adding a half before truncation picks the nearest index:
    // 0.9999 gives 1, where a plain cast would give 0.
    p.mode = choiceIndex (v[pos::ring::mode]);
    p.freq = v[pos::ring::frequency];
    p.feedback = v[pos::ring::feedback];
    p.mix = v[pos::ring::mix];
    effect.setParams (p);
}

void mapFreeze (Freeze& effect, const float* v, double)
{
    Freeze::Params p;
    // Switches also arrive as floats: 0.5 and above is on, 0.49 is off.
    p.hold = isOn (v[pos::freeze::hold]);
    p.autoCapture = isOn (v[pos::freeze::autoCapture]);
    p.fadeMs = v[pos::freeze::fade];
    p.level = v[pos::freeze::level];
    p.dry = v[pos::freeze::dry];
    effect.setParams (p);
}

// The step goes to the effect in beats and the tempo separately, so a tempo change needs no new
// control value: a one-beat step lasts 0.5 s at 120 BPM and 1 s at 60.
void mapGlitch (Glitch& effect, const float* v, double tempoBpm)
{
    // The only mapping that uses the tempo: the step length is a note value at this tempo.
    effect.setTempo (std::clamp (tempoBpm, 20.0, 400.0));

    Glitch::Params p;
    // The limit comes after the rounding and keeps the table index within 0..3: a value of 3.7
    // rounds to 4 and reads entry 3.
    p.stepBeats = (float) glitchSteps[std::clamp (choiceIndex (v[pos::glitch::step]), 0, 3)].beats;
    p.chance = v[pos::glitch::chance];
    p.repeats = v[pos::glitch::repeats];
    p.reverse = v[pos::glitch::reverse];
    p.octave = v[pos::glitch::octave];
    p.mix = v[pos::glitch::mix];
    effect.setParams (p);
}

void mapLofi (Morvess& effect, const float* v, double)
{
    Morvess::Params p;
    p.wow = v[pos::lofi::wow];
    p.flutter = v[pos::lofi::flutter];
    p.sat = v[pos::lofi::saturation];
    p.age = v[pos::lofi::age];
    p.mix = v[pos::lofi::mix];
    effect.setParams (p);
}
} // namespace

// The last family createUnit asks, so an id that matches nothing here ends with a null unit. The
// ids are catalogue names and need not resemble the class: "crush" builds a Pexlor, "lofi" a
// Morvess.
std::unique_ptr<FxEngine::Unit> createExperimentalUnit (const juce::String& catalogueId)
{
    if (catalogueId == "crush")  return makeAdapter<Pexlor> (catalogueId, mapCrush);
    if (catalogueId == "ring")   return makeAdapter<Skellow> (catalogueId, mapRing);
    if (catalogueId == "freeze") return makeAdapter<Freeze> (catalogueId, mapFreeze);
    if (catalogueId == "glitch") return makeAdapter<Glitch> (catalogueId, mapGlitch);
    if (catalogueId == "lofi")   return makeAdapter<Morvess> (catalogueId, mapLofi);
    return {};
}

} // namespace zarnel::fx
