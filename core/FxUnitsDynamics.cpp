// Units of the effects comp, swell, od, fuzz.

#include "core/ControlPositions.h"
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
// Each control is read through its pos::comp constant, so those constants must match the order in
// which the values arrive. A mismatch would still compile and would send one control's value to
// another parameter.
void mapCompressor (Compressor& effect, const float* v, double)
{
    // Params is built afresh on each call, so nothing carries over from the previous one; a new
    // field needs its own line here before a control can reach it.
    Compressor::Params p;
    p.sustain = v[pos::comp::sustain];
    p.attackMs = v[pos::comp::attack];
    p.releaseMs = v[pos::comp::release];
    p.levelDb = v[pos::comp::level];
    p.blend = v[pos::comp::blend];
    effect.setParams (p);
}

void mapSwell (Quendle& effect, const float* v, double)
{
    Quendle::Params p;
    p.riseMs = v[pos::swell::rise];
    p.thresholdDb = v[pos::swell::threshold];
    effect.setParams (p);
}

void mapOverdrive (Overdrive& effect, const float* v, double)
{
    Overdrive::Params p;
    p.drive = v[pos::od::drive];
    p.tone = v[pos::od::tone];
    p.levelDb = v[pos::od::level];
    effect.setParams (p);
}

void mapFuzz (Fuzz& effect, const float* v, double)
{
    Fuzz::Params p;
    p.amount = v[pos::fuzz::amount];
    p.tone = v[pos::fuzz::tone];
    p.bias = v[pos::fuzz::bias];
    p.levelDb = v[pos::fuzz::level];
    effect.setParams (p);
}
} // namespace

// Returns null for an id of another family, which is what lets createUnit go on: for "wah" nothing
// matches here, and createFilterUnit is asked next.
std::unique_ptr<FxEngine::Unit> createDynamicsUnit (const juce::String& catalogueId)
{
    // The gate is a unit class of its own, so it needs no mapping function.
    if (catalogueId == "roruz") return std::make_unique<GateUnit>();
    if (catalogueId == "comp")  return makeAdapter<Compressor> (catalogueId, mapCompressor);
    if (catalogueId == "swell") return makeAdapter<Quendle> (catalogueId, mapSwell);
    if (catalogueId == "od")    return makeAdapter<Overdrive> (catalogueId, mapOverdrive);
    if (catalogueId == "fuzz")  return makeAdapter<Fuzz> (catalogueId, mapFuzz);
    return {};
}

} // namespace zarnel::fx
