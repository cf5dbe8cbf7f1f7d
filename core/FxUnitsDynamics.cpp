// Units of the effects comp, swell, od, fuzz.

#include "core/FxAdapter.h"
#include "core/GateUnit.h"

#include "dsp/Compressor.h"
#include "dsp/Fuzz.h"
#include "dsp/Overdrive.h"
#include "dsp/Quendle.h"

namespace zarnel::fx
{

namespace
{
void mapCompressor (Compressor& effect, const float* v, double)
{
    Compressor::Params p;
    p.sustain = v[0];
    p.attackMs = v[1];
    p.releaseMs = v[2];
    p.levelDb = v[3];
    p.blend = v[4];
    effect.setParams (p);
}

void mapSwell (Quendle& effect, const float* v, double)
{
    Quendle::Params p;
    p.riseMs = v[0];
    p.thresholdDb = v[1];
    effect.setParams (p);
}

void mapOverdrive (Overdrive& effect, const float* v, double)
{
    Overdrive::Params p;
    p.drive = v[0];
    p.tone = v[1];
    p.levelDb = v[2];
    effect.setParams (p);
}

void mapFuzz (Fuzz& effect, const float* v, double)
{
    Fuzz::Params p;
    p.amount = v[0];
    p.tone = v[1];
    p.bias = v[2];
    p.levelDb = v[3];
    effect.setParams (p);
}
} // namespace

std::unique_ptr<FxEngine::Unit> createDynamicsUnit (const juce::String& catalogueId)
{
    if (catalogueId == "roruz") return std::make_unique<GateUnit>();
    if (catalogueId == "comp")  return makeAdapter<Compressor> (mapCompressor);
    if (catalogueId == "swell") return makeAdapter<Quendle> (mapSwell);
    if (catalogueId == "od")    return makeAdapter<Overdrive> (mapOverdrive);
    if (catalogueId == "fuzz")  return makeAdapter<Fuzz> (mapFuzz);
    return {};
}

} // namespace zarnel::fx
