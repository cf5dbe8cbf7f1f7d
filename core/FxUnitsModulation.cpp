// Units of the effects chorus, flanger, phaser, vibe, trem.

#include "core/ControlPositions.h"
#include "core/FxAdapter.h"

#include "dsp/Chorus.h"
#include "dsp/Flanger.h"
#include "dsp/Orrisk.h"
#include "dsp/Phaser.h"
#include "dsp/Tremolo.h"

namespace zarnel::fx
{

namespace
{
// The tempo is ignored by this and the other mappings of this family; their rates come from the
// controls alone.
void mapChorus (Chorus& effect, const float* v, double)
{
    Chorus::Params p;
    p.rate = v[pos::chorus::rate];
    p.depth = v[pos::chorus::depth];
    p.mix = v[pos::chorus::mix];
    p.width = v[pos::chorus::width];
    effect.setParams (p);
}

void mapFlanger (Flanger& effect, const float* v, double)
{
    Flanger::Params p;
    p.rate = v[pos::flanger::rate];
    p.depth = v[pos::flanger::depth];
    p.feedback = v[pos::flanger::feedback];
    p.manual = v[pos::flanger::manual];
    p.mix = v[pos::flanger::mix];
    effect.setParams (p);
}

void mapPhaser (Phaser& effect, const float* v, double)
{
    // The stage counts behind the choices "2", "4", "6", "8", "12".
    static constexpr int stageCounts[] = { 2, 4, 6, 8, 12 };

    Phaser::Params p;
    p.rate = v[pos::phaser::rate];
    p.depth = v[pos::phaser::depth];
    p.feedback = v[pos::phaser::feedback];
    // The control holds the index of a choice, not a stage count: 3 gives 8 stages. Limiting the
    // index before the lookup keeps it inside the table, so 4.6 rounds to 5 and still reads the
    // last entry, 12.
    p.stages = stageCounts[juce::jlimit (0, 4, choiceIndex (v[pos::phaser::stages]))];
    p.mix = v[pos::phaser::mix];
    effect.setParams (p);
}

void mapVibe (Orrisk& effect, const float* v, double)
{
    Orrisk::Params p;
    p.rate = v[pos::vibe::rate];
    p.intensity = v[pos::vibe::intensity];
    // Vibrato needs index 1 exactly, that is a value from 0.5 to just below 1.5; any other index
    // leaves it off.
    p.vibrato = choiceIndex (v[pos::vibe::mode]) == 1;
    effect.setParams (p);
}

void mapTremolo (Tremolo& effect, const float* v, double)
{
    Tremolo::Params p;
    p.shape = choiceIndex (v[pos::trem::shape]);
    p.rate = v[pos::trem::rate];
    p.depth = v[pos::trem::depth];
    // Passed on as a number rather than through isOn, so values between 0 and 1 reach the effect
    // unrounded.
    p.stereo = v[pos::trem::stereo];
    effect.setParams (p);
}
} // namespace

// Each id is paired with its class and its mapping, so a new effect of this family needs a line
// here as well as a mapping above; without the line its id falls through to the null return.
std::unique_ptr<FxEngine::Unit> createModulationUnit (const juce::String& catalogueId)
{
    if (catalogueId == "chorus")  return makeAdapter<Chorus> (catalogueId, mapChorus);
    if (catalogueId == "flanger") return makeAdapter<Flanger> (catalogueId, mapFlanger);
    if (catalogueId == "phaser")  return makeAdapter<Phaser> (catalogueId, mapPhaser);
    if (catalogueId == "vibe")    return makeAdapter<Orrisk> (catalogueId, mapVibe);
    if (catalogueId == "trem")    return makeAdapter<Tremolo> (catalogueId, mapTremolo);
    return {};
}

} // namespace zarnel::fx
