#include "core/GateUnit.h"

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
    p.threshold = v[0];
    p.hysteresis = v[1];
    p.range = v[2];
    p.attack = v[3];
    p.hold = v[4];
    p.release = v[5];
    p.lookahead = v[6];
    p.keyHighPass = v[7];
    p.keyLowPass = v[8];
    p.listen = isOn (v[9]);

    const int mode = choiceIndex (v[10]);
    p.mode = (mode == Roruz::duckMode || mode == Roruz::expandMode) ? mode : Roruz::gateMode;

    p.keyExternal = choiceIndex (v[11]) == 1;
    p.output = v[12];
    p.mix = v[13];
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
    keyLeft = left;
    keyRight = right;
}

} // namespace zarnel::fx
