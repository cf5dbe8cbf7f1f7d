// Units of the delay and the reverb, the two effects that ring out after switch-off.

#include "core/ControlPositions.h"
#include "core/FxAdapter.h"

#include "dsp/Reverb.h"
#include "dsp/StereoDelay.h"

namespace zarnel::fx
{

namespace
{
void mapDelay (StereoDelay& effect, const float* v, double)
{
    StereoDelay::Params p;
    p.type = choiceIndex (v[pos::delay::type]);
    p.timeMs = v[pos::delay::time]; // "delaySync" and "delayDiv" are already folded into the time
    p.feedback = v[pos::delay::feedback];
    p.tone = v[pos::delay::tone];
    p.mix = v[pos::delay::mix];
    p.mod = v[pos::delay::mod];
    effect.setParams (p);
}

void mapReverb (Reverb& effect, const float* v, double)
{
    Reverb::Params p;
    p.type = choiceIndex (v[pos::reverb::type]);
    p.size = v[pos::reverb::size];
    p.brightness = 1.0f - v[pos::reverb::damping];
    p.preDelayMs = v[pos::reverb::preDelay];
    p.mix = v[pos::reverb::mix];
    effect.setParams (p);
}
} // namespace

std::unique_ptr<FxEngine::Unit> createTimeUnit (const juce::String& catalogueId)
{
    if (catalogueId == "delay")  return makeAdapter<StereoDelay> (catalogueId, mapDelay);
    if (catalogueId == "reverb") return makeAdapter<Reverb> (catalogueId, mapReverb);
    return {};
}

} // namespace zarnel::fx
