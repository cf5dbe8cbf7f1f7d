// Units of the effects chorus, flanger, phaser, vibe, trem.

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
void mapChorus (Chorus& effect, const float* v, double)
{
    Chorus::Params p;
    p.rate = v[0];
    p.depth = v[1];
    p.mix = v[2];
    p.width = v[3];
    effect.setParams (p);
}

void mapFlanger (Flanger& effect, const float* v, double)
{
    Flanger::Params p;
    p.rate = v[0];
    p.depth = v[1];
    p.feedback = v[2];
    p.manual = v[3];
    p.mix = v[4];
    effect.setParams (p);
}

void mapPhaser (Phaser& effect, const float* v, double)
{
    // The stage counts behind the choices "2", "4", "6", "8", "12".
    static constexpr int stageCounts[] = { 2, 4, 6, 8, 12 };

    Phaser::Params p;
    p.rate = v[0];
    p.depth = v[1];
    p.feedback = v[2];
    p.stages = stageCounts[juce::jlimit (0, 4, choiceIndex (v[3]))];
    p.mix = v[4];
    effect.setParams (p);
}

void mapVibe (Orrisk& effect, const float* v, double)
{
    Orrisk::Params p;
    p.rate = v[0];
    p.intensity = v[1];
    p.vibrato = choiceIndex (v[2]) == 1;
    effect.setParams (p);
}

void mapTremolo (Tremolo& effect, const float* v, double)
{
    Tremolo::Params p;
    p.shape = choiceIndex (v[0]);
    p.rate = v[1];
    p.depth = v[2];
    p.stereo = v[3];
    effect.setParams (p);
}
} // namespace

std::unique_ptr<FxEngine::Unit> createModulationUnit (const juce::String& catalogueId)
{
    if (catalogueId == "chorus")  return makeAdapter<Chorus> (mapChorus);
    if (catalogueId == "flanger") return makeAdapter<Flanger> (mapFlanger);
    if (catalogueId == "phaser")  return makeAdapter<Phaser> (mapPhaser);
    if (catalogueId == "vibe")    return makeAdapter<Orrisk> (mapVibe);
    if (catalogueId == "trem")    return makeAdapter<Tremolo> (mapTremolo);
    return {};
}

} // namespace zarnel::fx
