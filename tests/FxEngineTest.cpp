// The effects engine at sample level, with probe units in place of the effects.

#include <gtest/gtest.h>

#include "core/FxEngine.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"
#include "tests/support/ProcessorInternals.h"

#include <cmath>
#include <vector>

namespace
{
using zarnel::fx::FxEngine;

/** A unit that multiplies by a gain, or plays a fixed decaying tail, and records its calls. */
struct Probe : FxEngine::Unit
{
    // Lives in the fixture's logs vector rather than in the probe, so a test can read the counts
    // by catalogue index after the unit has been handed to the engine.
    struct Log
    {
        int resets = 0;
        int processCalls = 0;
        std::vector<float> lastValues;
        double lastTempo = 0.0;
    };

    Probe (Log& logToUse, bool tailToUse, float gainToUse) : log (logToUse), tail (tailToUse), gain (gainToUse) {}

    void prepare (double) override {}
    // Clearing the held sample as well as counting means a restarted tail probe begins from
    // silence.
    void reset() override { ++log.resets; held = 0.0f; }
    void setParams (const float* values, double tempo) override
    {
        // Copies valueCount floats, because the pointer carries no length. install() fills in the
        // count before the engine gets the probe; left at 0, the record would stay empty.
        log.lastValues.assign (values, values + valueCount);
        log.lastTempo = tempo;
    }
    void process (float* left, float* right, int n) override
    {
        ++log.processCalls;
        for (int i = 0; i < n; ++i)
        {
            // The tail takes its input from the left channel and writes the same value to both. A
            // constant input of 1 builds up towards 1 / (1 - decay): 1000 at the default 0.999,
            // 100 at 0.99.
            if (tail)
            {
                // A one-pole "tail": keeps sounding after its input stops.
                held = held * decay + left[i];
                left[i] = right[i] = held;
            }
            else
            {
                left[i] *= gain;
                right[i] *= gain;
            }
        }
    }
    bool hasTail() const override { return tail; }

    Log& log;
    bool tail;
    float gain;
    float held = 0.0f;
    float decay = 0.999f;
    size_t valueCount = 0;
};

class FxEngineTest : public ::testing::Test
{
protected:
    FxEngineTest() : build ("strovane"), processor (std::make_unique<StrovaneAudioProcessor>()) {}

    FxEngine& engine() { return zarnel::test::ProcessorInternals::engine (*processor); }

    // Swaps the real effect for a probe and returns a reference for later adjustment. The id must
    // be in the catalogue, since the index is used unchecked.
    Probe& install (const char* id, bool tail, float gain = 2.0f)
    {
        const int index = zarnel::fx::findEffectIndex (id);
        auto probe = std::make_unique<Probe> (logs[(size_t) index], tail, gain);
        probe->valueCount = zarnel::fx::getEffectCatalogue()[(size_t) index].params.size();
        // Taken before the move: moving the unique_ptr passes on ownership but leaves the probe at
        // the same address.
        auto& reference = *probe;
        engine().replaceUnit (index, std::move (probe));
        return reference;
    }

    // Takes the value in the parameter's own units, such as 250 for a delay time, and converts it,
    // because the notifying setter expects 0 to 1.
    void setValue (const char* id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        // A failed ASSERT returns from this helper only; the test is marked as failed but carries
        // on.
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Runs the post-amp section and the order fade on a constant input, sample by sample out. */
    std::vector<float> run (int blocks, int blockSize, float input = 1.0f)
    {
        std::vector<float> out;
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            // Processing is in place, so both buffers are refilled before each block; otherwise
            // the previous output would be fed back in.
            std::fill (left.begin(), left.end(), input);
            std::fill (right.begin(), right.end(), input);
            engine().setTempo (120.0);
            engine().processSection (false, left.data(), right.data(), blockSize, nullptr, 32);
            engine().applyOrderFade (left.data(), right.data(), blockSize);
            out.insert (out.end(), left.begin(), left.end());
        }

        return out;
    }

    /** Plays the published order's fade out, swap and fade in to the end. */
    void settleOrder() { run (8, 512, 0.0f); }

    // Declared before the processor, so the build identity is set up before the processor is
    // constructed and stays until after it is destroyed.
    zarnel::test::ScopedBuildProduct build;
    std::unique_ptr<StrovaneAudioProcessor> processor;
    // One log per catalogue entry, in catalogue order. Probes hold references to the elements, so
    // the vector must not be resized once a probe is installed.
    std::vector<Probe::Log> logs = std::vector<Probe::Log> (zarnel::fx::getEffectCatalogue().size());
};

TEST_F (FxEngineTest, EnableCrossfadeTakesTwelveMilliseconds)
{
    install ("comp", false, 2.0f);
    // The -1 stands for the amp. An effect listed after it belongs to the post-amp section, which
    // is the one run() plays.
    processor->setFxChain ({ -1, zarnel::fx::findEffectIndex ("comp") });
    engine().prepare (44100.0, 512);
    settleOrder();

    setValue ("compOn", 1.0f);
    const auto out = run (2, 512);

    // Dry 1, unit 2: out = 1 + fade. The fade steps by 1 / 529.2 before each sample.
    const float step = (float) (1.0 / (44100.0 * 0.012));
    EXPECT_NEAR (out[0], 1.0f + step, 1.0e-6f);
    // After 529 steps the fade is at 529 / 529.2, so this sample is still about 1.9996.
    EXPECT_LT (out[528], 2.0f);
    EXPECT_FLOAT_EQ (out[529], 2.0f); // the 530th sample is the first at full level
    EXPECT_GE (logs[0].resets, 1);
}

TEST_F (FxEngineTest, SwitchedOffUnitWithoutTailGoesIdleAndRestartsFromReset)
{
    install ("comp", false, 2.0f);
    const int comp = zarnel::fx::findEffectIndex ("comp");
    processor->setFxChain ({ -1, comp });
    engine().prepare (44100.0, 512);
    settleOrder();

    setValue ("compOn", 1.0f);
    // 2048 samples outlast the 530-sample fade, so the unit is fully on and its starting reset is
    // already counted.
    run (4, 512);
    const int resetsWhileOn = logs[(size_t) comp].resets;

    setValue ("compOn", 0.0f);
    const auto out = run (2, 512);
    EXPECT_FLOAT_EQ (out.back(), 1.0f);
    EXPECT_FALSE (engine().isUnitActive (comp));

    const int callsWhenIdle = logs[(size_t) comp].processCalls;
    run (2, 512);
    EXPECT_EQ (logs[(size_t) comp].processCalls, callsWhenIdle); // idle units are not called

    setValue ("compOn", 1.0f);
    run (1, 512);
    // Exactly one more reset: the unit must not bring back old state, nor be reset again while it
    // runs.
    EXPECT_EQ (logs[(size_t) comp].resets, resetsWhileOn + 1);
}

TEST_F (FxEngineTest, OrderSwapFadesOutInSixMillisecondsAndBackIn)
{
    // Unity gain keeps the level the same in either order, so the order fade is all that shapes
    // the output.
    install ("comp", false, 1.0f);
    engine().prepare (44100.0, 512);
    settleOrder();

    processor->setFxChain ({ -1, zarnel::fx::findEffectIndex ("comp") });
    const auto out = run (3, 512);

    // Gain steps by 1 / 264.6: the 265th sample is the first at silence.
    EXPECT_GT (out[263], 0.0f);
    // After 264 steps the gain is 1 - 264 / 264.6, about 0.002; the next step would pass zero and
    // is held there.
    EXPECT_FLOAT_EQ (out[264], 0.0f);
    EXPECT_FLOAT_EQ (out[511], 0.0f);
    // The swap is made at the start of the next block, which then fades in.
    EXPECT_GT (out[512], 0.0f);
    // The first step of the fade in is 1 / 264.6, about 0.0038.
    EXPECT_LT (out[512], 0.01f);
    EXPECT_FLOAT_EQ (out[1023], 1.0f);
    EXPECT_EQ (engine().getActiveCount(), 2);
}

TEST_F (FxEngineTest, BusyOrderLockPostponesTheSwapAndKeepsTheChainSilent)
{
    engine().prepare (44100.0, 512);
    settleOrder();

    processor->setFxChain ({ -1, zarnel::fx::findEffectIndex ("comp") });
    run (1, 512); // faded out

    {
        // The engine runs on this same thread and a juce::SpinLock is not re-entrant, so a
        // blocking lock inside the engine would hang here. It has to try the lock and, on failure,
        // stay silent and try again in a later block.
        const juce::SpinLock::ScopedLockType held (engine().getOrderLock());
        const auto silent = run (2, 512);
        for (float v : silent)
            ASSERT_EQ (v, 0.0f);
        EXPECT_EQ (engine().getActiveCount(), 3); // still "amp,delay,reverb"
    }

    // The lock was released at the end of the scope above; the first block swaps and fades in, so
    // the last sample is back at full level.
    const auto after = run (2, 512);
    EXPECT_EQ (engine().getActiveCount(), 2);
    EXPECT_FLOAT_EQ (after.back(), 1.0f);
}

TEST_F (FxEngineTest, RemovedUnitStopsAtOnceAddedUnitStartsFromReset)
{
    // Uses a tail probe because a unit that is merely switched off would ring out; leaving the
    // chain has to cut it off instead.
    install ("delay", true);
    const int delay = zarnel::fx::findEffectIndex ("delay");
    engine().prepare (44100.0, 512);
    settleOrder();

    setValue ("delayOn", 1.0f);
    run (4, 512);
    EXPECT_TRUE (engine().isUnitActive (delay));
    const int resets = logs[(size_t) delay].resets;

    processor->setFxChain ({ -1, zarnel::fx::findEffectIndex ("reverb") });
    run (1, 512); // fade out; the swap happens at the next block
    run (1, 512);
    EXPECT_FALSE (engine().isUnitActive (delay)); // no ring-out after leaving the chain
    const int calls = logs[(size_t) delay].processCalls;
    run (2, 512);
    EXPECT_EQ (logs[(size_t) delay].processCalls, calls);

    // delayOn has stayed on throughout, so coming back into the chain is what must cause the
    // single extra reset.
    processor->setFxChain ({ -1, delay });
    run (3, 512);
    EXPECT_EQ (logs[(size_t) delay].resets, resets + 1);
    EXPECT_TRUE (engine().isUnitActive (delay));
}

TEST_F (FxEngineTest, TailUnitRingsOutUntilAQuarterSecondBelowThreshold)
{
    auto& probe = install ("reverb", true);
    // A faster decay than the default keeps the ring-out short enough to count in blocks.
    probe.decay = 0.99f;
    const int reverb = zarnel::fx::findEffectIndex ("reverb");
    engine().prepare (44100.0, 512);
    settleOrder();

    setValue ("reverbOn", 1.0f);
    run (4, 512);
    setValue ("reverbOn", 0.0f);

    // The input fades out over 12 ms; then the tail keeps running on silence.
    int blocks = 0;
    // The limit of 200 blocks, about 2.3 seconds, ends the loop if the unit never goes idle; the
    // check after it then fails.
    while (engine().isUnitActive (reverb) && blocks < 200)
    {
        run (1, 512, 0.0f);
        ++blocks;
    }

    EXPECT_FALSE (engine().isUnitActive (reverb));
    // 0.99^k falls below 1e-5 after about 1400 samples, then more than 11025 samples (a quarter
    // second at 44.1 kHz, counted in whole 512-sample calls) must pass.
    const int expectedBlocks = (int) std::ceil ((std::log (1.0e-5 / 512.0) / std::log (0.99) + 11026.0) / 512.0);
    // The formula gives about 1766 + 11026 = 12792 samples, or 24.98 blocks, rounded up to 25. The
    // margin of 3 allows for where the count starts within a block.
    EXPECT_NEAR (blocks, expectedBlocks, 3);
}

TEST_F (FxEngineTest, DelayFeedbackIsCappedWhileRingingOut)
{
    install ("delay", true);
    const int delay = zarnel::fx::findEffectIndex ("delay");
    engine().prepare (44100.0, 512);
    settleOrder();

    // At a feedback of 1 the repeats would lose no level and the ring-out might never end; at 0.92
    // each one is 8 % quieter than the last.
    setValue ("delayFeedback", 1.0f);
    setValue ("delayOn", 1.0f);
    run (2, 512);
    // Recorded values follow the order of the effect's catalogue parameters; for the delay, index
    // 4 is the feedback and index 1 the time.
    EXPECT_FLOAT_EQ (logs[(size_t) delay].lastValues[4], 1.0f);

    setValue ("delayOn", 0.0f);
    run (2, 512); // the input fade ends inside the first of these
    run (1, 512);
    EXPECT_FLOAT_EQ (logs[(size_t) delay].lastValues[4], 0.92f);
}

TEST_F (FxEngineTest, DelayTimeFollowsTheTempoWhenSynced)
{
    install ("delay", true);
    const int delay = zarnel::fx::findEffectIndex ("delay");
    engine().prepare (44100.0, 512);
    settleOrder();
    setValue ("delayOn", 1.0f);
    setValue ("delaySync", 1.0f);

    // A beat lasts 60000 / bpm ms: at 120 BPM that is 500 ms, and a dotted eighth is 0.75 of it,
    // 375. At 400 BPM it is 150 ms, and a sixteenth is a quarter of that, 37.5.
    struct Case { double bpm; int division; float expectedMs; };
    const Case cases[] = { { 120.0, 5, 375.0f },  // "1/8 D"
                           { 120.0, 1, 500.0f },  // "1/4"
                           { 20.0, 0, 2000.0f },  // 6000 ms capped
                           { 10.0, 1, 2000.0f },  // 10 BPM is taken as 20: 3000 ms, capped
                           { 400.0, 7, 37.5f } }; // "1/16"

    for (const auto& c : cases)
    {
        setValue ("delayDiv", (float) c.division);
        std::vector<float> left (64, 0.0f), right (64, 0.0f);
        engine().setTempo (c.bpm);
        engine().processSection (false, left.data(), right.data(), 64, nullptr, 32);
        EXPECT_NEAR (logs[(size_t) delay].lastValues[1], c.expectedMs, 1.0e-3f) << c.bpm << " " << c.division;
    }

    // The division is still the sixteenth of the last case, which at 120 BPM would give 125 ms, so
    // reading 250 proves that the tempo is ignored.
    setValue ("delaySync", 0.0f);
    setValue ("delayTime", 250.0f);
    std::vector<float> left (64, 0.0f), right (64, 0.0f);
    engine().setTempo (120.0);
    engine().processSection (false, left.data(), right.data(), 64, nullptr, 32);
    EXPECT_NEAR (logs[(size_t) delay].lastValues[1], 250.0f, 1.0e-3f);
}

TEST_F (FxEngineTest, ModulationMovesEffectParametersInTheirNormalisedRange)
{
    install ("chorus", false, 1.0f);
    const int chorus = zarnel::fx::findEffectIndex ("chorus");
    processor->setFxChain ({ -1, chorus });
    engine().prepare (44100.0, 512);
    settleOrder();
    setValue ("chorusOn", 1.0f);
    setValue ("chorusDepth", 0.9f);

    constexpr int depthTarget = 23; // "Chorus Depth"
    // Guards the literal index: if the target table is reordered, the test stops here instead of
    // modulating another parameter.
    ASSERT_STREQ (zarnel::modTargets[depthTarget].paramId, "chorusDepth");

    // One frame per 32-sample sub-block, so 64 samples need two. The engine receives a pointer to
    // the first frame's offsets and has to reach the second from there, which requires the frames
    // to lie next to each other in memory.
    std::vector<StrovaneAudioProcessor::ModFrame> frames (2);
    frames[0].offsets[depthTarget] = 0.3f;  // 0.9 + 0.3 clamps at the top
    frames[1].offsets[depthTarget] = -0.5f; // second sub-block: 0.4

    std::vector<float> left (64, 0.5f), right (64, 0.5f);
    engine().setTempo (120.0);
    engine().processSection (false, left.data(), right.data(), 64, frames[0].offsets.data(), 32);

    // The last sub-block's values are the ones recorded.
    EXPECT_NEAR (logs[(size_t) chorus].lastValues[1], 0.4f, 1.0e-3f);

    // Now the recorded sub-block goes over the top: 0.9 + 0.3 = 1.2 is held at 1.
    frames[1].offsets[depthTarget] = 0.3f;
    engine().processSection (false, left.data(), right.data(), 64, frames[0].offsets.data(), 32);
    EXPECT_NEAR (logs[(size_t) chorus].lastValues[1], 1.0f, 1.0e-6f);

    // No frames: the raw value.
    engine().processSection (false, left.data(), right.data(), 64, nullptr, 32);
    EXPECT_NEAR (logs[(size_t) chorus].lastValues[1], 0.9f, 1.0e-6f);
}

TEST_F (FxEngineTest, OutOfRangeIndicesAndSingleChannelFadeAreHarmless)
{
    engine().prepare (44100.0, 512);
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    // Although -1 means the amp in a chain, it names no unit here, so the call must leave the
    // buffers as they are, just like an index one past the last effect.
    engine().processUnitAt (-1, left.data(), right.data(), 64, nullptr, 32, nullptr, nullptr);
    const int pastTheLast = (int) zarnel::fx::getEffectCatalogue().size();
    engine().processUnitAt (pastTheLast, left.data(), right.data(), 64, nullptr, 32, nullptr, nullptr);
    EXPECT_FLOAT_EQ (left[10], 1.0f);

    // An order with the amp alone differs from the current one and so starts a fade out; 64 steps
    // bring the left channel to about 0.76.
    engine().setOrder ({ -1 });
    engine().setTempo (120.0);
    // A null right channel stands for mono: the left one still fades, and the separate right
    // buffer must keep its 1.
    engine().applyOrderFade (left.data(), nullptr, 64);
    EXPECT_LT (left[63], 1.0f);
    EXPECT_FLOAT_EQ (right[63], 1.0f);
    EXPECT_FLOAT_EQ (engine().getPeqBandGain (7), 0.0f);
    EXPECT_FLOAT_EQ (engine().getPeqBandGain (-1), 0.0f);
}

// The factory matches ids exactly: "Delay" fails although "delay" is an effect, and "amp" has a
// place in the chain but no unit.
TEST (FxUnitFactoryTest, UnknownIdsGiveNoUnit)
{
    for (const char* id : { "eq3", "amp", "", "Delay" })
        EXPECT_EQ (zarnel::fx::createUnit (id), nullptr) << id;
}
} // namespace
