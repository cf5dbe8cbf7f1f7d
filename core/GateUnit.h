#pragma once

// The engine unit of the noise gate: unlike the effect adapters it fades its own bypass, takes a
// sidechain key and publishes the gate's meter history.

#include "core/FxEngine.h"
#include "dsp/Roruz.h"

namespace zarnel::fx
{

/** Runs zarnel::Roruz for the "roruz" entry. The engine calls it on every chunk, on or off,
    tells it the switch through setBypassed and hands it the key buffers through setKey; the
    gate's own 10 ms bypass fade does the fading, keeping the lookahead delay. */
class GateUnit final : public FxEngine::Unit
{
public:
    GateUnit() = default;

    void prepare (double sampleRate) override;
    void reset() override;

    /** values: the 14 controls of the "roruz" entry in their catalogue order; no tempo use. */
    void setParams (const float* values, double tempoBpm) override;
    void process (float* left, float* right, int numSamples) override;

    bool handlesBypass() const override { return true; }
    void setBypassed (bool shouldBeBypassed) override { bypassed = shouldBeBypassed; }
    void setKey (const float* left, const float* right) override;

    /** The gate's meter history (a const Roruz::MeterHistory*), valid as long as the unit. */
    const void* getState() const override { return &gate.meterHistory; }

    /** The record that setParams builds from the engine's values and a bypass switch. */
    static Roruz::Params makeParams (const float* values, bool bypassed) noexcept;

private:
    Roruz gate;
    bool bypassed = false;
    const float* keyLeft = nullptr;
    const float* keyRight = nullptr;
};

} // namespace zarnel::fx
