/*
 * Lets the engine drive the gate as a unit: control values and the stored bypass switch become one
 * parameter record, and audio runs through the gate with the key pointers that were set last. The
 * switch reaches the gate only through setParams, so a setBypassed call has no effect until the
 * next one.
 */
#include "core/GateUnit.h"

#include "core/ControlPositions.h"

namespace zarnel::fx
{

void GateUnit::prepare (double sampleRate)
{
    gate.prepare (sampleRate);
}

void GateUnit::reset()
{
    gate.reset();
}

Roruz::Params GateUnit::makeParams (const float* v, bool bypassed) noexcept
{
    Roruz::Params p;
    p.threshold = v[pos::roruz::threshold];
    p.hysteresis = v[pos::roruz::hysteresis];
    p.range = v[pos::roruz::range];
    p.attack = v[pos::roruz::attack];
    p.hold = v[pos::roruz::hold];
    p.release = v[pos::roruz::release];
    p.lookahead = v[pos::roruz::lookahead];
    p.keyHighPass = v[pos::roruz::keyHighPass];
    p.keyLowPass = v[pos::roruz::keyLowPass];
    p.listen = isOn (v[pos::roruz::listen]);

    const int mode = choiceIndex (v[pos::roruz::mode]);
    // An index that is neither duck nor expand falls back to gate mode.
    p.mode = (mode == Roruz::duckMode || mode == Roruz::expandMode) ? mode : Roruz::gateMode;

    p.keyExternal = choiceIndex (v[pos::roruz::key]) == 1;
    p.output = v[pos::roruz::output];
    p.mix = v[pos::roruz::mix];
    p.bypassed = bypassed;
    return p;
}

void GateUnit::setParams (const float* values, double)
{
    gate.setParams (makeParams (values, bypassed));
}

void GateUnit::process (float* left, float* right, int numSamples)
{
    gate.process (left, right, numSamples, keyLeft, keyRight);
}

void GateUnit::setKey (const float* left, const float* right)
{
    // Only the addresses are kept, so the key buffers must stay valid until process has run.
    keyLeft = left;
    keyRight = right;
}

} // namespace zarnel::fx
