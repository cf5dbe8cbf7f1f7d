// Units of the delay and the reverb, the two effects that ring out after switch-off.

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
    p.type = choiceIndex (v[0]);
    p.timeMs = v[1]; // "delaySync" and "delayDiv" are already folded into the time
    p.feedback = v[4];
    p.tone = v[5];
    p.mix = v[7];
    p.mod = v[6];
    effect.setParams (p);
}

void mapReverb (Reverb& effect, const float* v, double)
{
    Reverb::Params p;
    p.type = choiceIndex (v[0]);
    p.size = v[1];
    p.brightness = 1.0f - v[2];
    p.preDelayMs = v[3];
    p.mix = v[4];
    effect.setParams (p);
}
} // namespace

std::unique_ptr<FxEngine::Unit> createTimeUnit (const juce::String& catalogueId)
{
    if (catalogueId == "delay")  return makeAdapter<StereoDelay> (mapDelay, true);
    if (catalogueId == "reverb") return makeAdapter<Reverb> (mapReverb, true);
    return {};
}

} // namespace zarnel::fx
