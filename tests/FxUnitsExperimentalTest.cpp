/*
 * Runs the ring, freeze and glitch units made by the factory and the effects behind them over the
 * same noise, and expects identical samples. The unit gets plain floats and a tempo, while the
 * effect gets the record those floats should turn into, so a match proves the rounding, the
 * toggles, the step table and the tempo limits. Both sides must be prepared, set and reset in the
 * same order and use the same block boundaries. One last test checks the glitch output against the
 * input itself, with the step length worked out by hand.
 */
#include "core/FxEngine.h"

#include "dsp/Freeze.h"
#include "dsp/Glitch.h"
#include "dsp/Skellow.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace zarnel;

constexpr double rate = 48000.0;

using effecttest::noise;
using effecttest::Stereo;

const Stereo& testInput()
{
    // The noise is made once, on first use, and shared by all the tests. Processing overwrites its
    // buffers, so callers work on a copy. The length is 1.25 s, and the two channels have
    // different seeds so that they can be told apart.
    static const Stereo input { noise (60000, 41u, 0.5f), noise (60000, 43u, 0.5f) };
    return input;
}

/** Processes [from, to) of the signal in blocks of 512. */
template <typename Processor>
void runRange (Processor& p, Stereo& signal, int from, int to)
{
    // The last block is shortened to what is left: 60000 samples are 117 blocks of 512 and one of
    // 96. A range that ends at 20000 closes with a block of 32, so the next range starts exactly
    // there.
    for (int i = from; i < to; i += 512)
        p.process (signal.left.data() + i, signal.right.data() + i, std::min (512, to - i));
}

/** The unit of a catalogue id, prepared, given the values and reset, run over the input; the
    second set of values (when given) applies from sample `switchAt` on. */
Stereo runUnit (const char* id, const std::vector<float>& values, double tempo,
                const std::vector<float>& later = {}, int switchAt = 0)
{
    auto unit = fx::createUnit (id);

    // The function returns a value, so a fatal assertion is not possible; the failure is recorded
    // and an empty signal returned.
    if (unit == nullptr)
    {
        ADD_FAILURE() << "no unit for " << id;
        return {};
    }

    EXPECT_FALSE (unit->hasTail()) << id;
    auto signal = testInput();
    const int n = (int) signal.left.size();
    unit->prepare (rate);
    // The values go in before the reset, and the effects in the tests below are set up in the same
    // order, so both sides start from the same state.
    unit->setParams (values.data(), tempo);
    unit->reset();

    if (later.empty())
    {
        runRange (*unit, signal, 0, n);
    }
    else
    {
        runRange (*unit, signal, 0, switchAt);
        // There is no reset here: the second set of values reaches a running unit that still holds
        // what it heard before switchAt.
        unit->setParams (later.data(), tempo);
        runRange (*unit, signal, switchAt, n);
    }

    return signal;
}

void expectSame (const Stereo& unit, const Stereo& effect, const char* what)
{
    EXPECT_EQ (unit.left, effect.left) << what;
    EXPECT_EQ (unit.right, effect.right) << what;
}

//==============================================================================
TEST (FxUnitsExperimentalTest, RingReadsItsModeAsAChoice)
{
    struct Case { float modeValue; int mode; };
    // The edges lie at the halves: 0.49 stays 0, 0.5 becomes 1, 1.49 stays 1. With 2.5 both sides
    // work with mode 3.
    const Case cases[] = { { 0.0f, 0 }, { 0.49f, 0 }, { 0.5f, 1 }, { 1.49f, 1 }, { 2.0f, 2 }, { 2.5f, 3 } };

    for (const auto& c : cases)
    {
        Skellow effect;
        effect.prepare (rate);
        effect.setParams ({ c.mode, 650.0f, 0.4f, 0.8f });
        effect.reset();
        auto expected = testInput();
        runRange (effect, expected, 0, (int) expected.left.size());

        // The tempo plays no part.
        expectSame (runUnit ("ring", { c.modeValue, 650.0f, 0.4f, 0.8f }, 120.0), expected, "ring");
        expectSame (runUnit ("ring", { c.modeValue, 650.0f, 0.4f, 0.8f }, 400.0), expected, "ring");
    }
}

TEST (FxUnitsExperimentalTest, FreezeReadsHoldAndAutoAsToggles)
{
    struct Case { float hold, autoCapture; bool holdOn, autoOn; };
    // A toggle is on from 0.5 upwards. The first two rows test that edge for hold (0.5 on, 0.49
    // off), and the third row puts the other switch exactly on it.
    const Case cases[] = { { 0.5f, 0.0f, true, false }, { 0.49f, 0.0f, false, false },
                           { 1.0f, 0.5f, true, true }, { 0.0f, 0.7f, false, true } };
    // By this sample the effect has heard about 417 ms of input, so there is sound to capture when
    // hold goes on.
    const int switchAt = 20000;

    for (const auto& c : cases)
    {
        // Everything off first, then the case's switches: a manual capture happens at switchAt.
        Freeze effect;
        effect.prepare (rate);
        effect.setParams ({ false, false, 80.0f, 0.7f, 0.4f });
        effect.reset();
        auto expected = testInput();
        runRange (effect, expected, 0, switchAt);
        // The switches change on the running effect without a reset, just as runUnit applies its
        // later values. A reset on one side only would break the match.
        effect.setParams ({ c.holdOn, c.autoOn, 80.0f, 0.7f, 0.4f });
        runRange (effect, expected, switchAt, (int) expected.left.size());

        const auto unit = runUnit ("freeze", { 0.0f, 0.0f, 80.0f, 0.7f, 0.4f }, 120.0,
                                   { c.hold, c.autoCapture, 80.0f, 0.7f, 0.4f }, switchAt);
        expectSame (unit, expected, "freeze");
    }

    // The drone is really there once hold is on.
    const auto held = runUnit ("freeze", { 0.0f, 0.0f, 80.0f, 0.7f, 0.4f }, 120.0, { 1.0f, 0.0f, 80.0f, 0.7f, 0.4f }, switchAt);
    // Sample 40000 is 20000 samples after the switch. If only the input scaled by the last value,
    // 0.4, came out, the two sides would be equal.
    EXPECT_NE (held.left[40000], 0.4f * testInput().left[40000]);
}

TEST (FxUnitsExperimentalTest, GlitchTakesItsStepFromTheNoteTableAndTheTempo)
{
    // Step choices "1/4", "1/8", "1/16", "1/32" are 1, 1/2, 1/4 and 1/8 beats; the choice index
    // is clamped to the table and the tempo to 20..400 BPM.
    struct Case { float stepValue; double tempo; float beats; double sameTempo; };
    // The columns beats and sameTempo are what the effect must be given directly to sound like the
    // unit. For { 2.0, 10.0 } the index is 2, so 0.25 beats, and the tempo is raised from 10 to
    // 20. For { 7.0, 120.0 } the index is held at the last entry, 0.125 beats.
    const Case cases[] = {
        { 0.0f, 120.0, 1.0f, 120.0 },   { 0.49f, 120.0, 1.0f, 120.0 }, { 0.5f, 150.0, 0.5f, 150.0 },
        { 1.0f, 97.0, 0.5f, 97.0 },     { 2.0f, 120.0, 0.25f, 120.0 }, { 2.49f, 200.0, 0.25f, 200.0 },
        { 2.5f, 120.0, 0.125f, 120.0 }, { 3.0f, 400.0, 0.125f, 400.0 }, { 7.0f, 120.0, 0.125f, 120.0 },
        { -2.0f, 120.0, 1.0f, 120.0 },  { 2.0f, 10.0, 0.25f, 20.0 },   { 3.0f, 1000.0, 0.125f, 400.0 },
    };

    for (const auto& c : cases)
    {
        Glitch effect;
        effect.prepare (rate);
        // The effect takes the tempo through a call of its own, whereas the unit receives it
        // together with the values in setParams.
        effect.setTempo (c.sameTempo);
        effect.setParams ({ c.beats, 0.8f, 0.4f, 0.5f, 0.5f, 0.9f });
        effect.reset();
        auto expected = testInput();
        runRange (effect, expected, 0, (int) expected.left.size());

        const auto unit = runUnit ("glitch", { c.stepValue, 0.8f, 0.4f, 0.5f, 0.5f, 0.9f }, c.tempo);
        EXPECT_EQ (unit.left, expected.left) << c.stepValue << " at " << c.tempo;
        EXPECT_EQ (unit.right, expected.right) << c.stepValue << " at " << c.tempo;
    }

    // Different steps and tempi give different outputs.
    const auto sixteenths = runUnit ("glitch", { 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 120.0);
    // The reference step is 6000 samples. An eighth at the same tempo is 12000, and a sixteenth at
    // 130 BPM about 5538, so choice and tempo are each shown to matter alone.
    EXPECT_NE (sixteenths.left, runUnit ("glitch", { 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 120.0).left);
    EXPECT_NE (sixteenths.left, runUnit ("glitch", { 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 130.0).left);
}

TEST (FxUnitsExperimentalTest, GlitchStepIsASixteenthAtTheEngineTempo)
{
    // "1/16" at 120 BPM and 48 kHz: every glitched step replays the 6000 samples before it.
    const auto out = runUnit ("glitch", { 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 120.0);
    const auto& in = testInput();

    // A quarter of a beat at 120 BPM is 0.125 s, or 6000 samples. Step 0 is left out because
    // nothing was played before it, and the last position read, 51000, is still inside the 60000
    // samples.
    for (size_t step = 1; step < 9; ++step)
    {
        const size_t middle = step * 6000 + 3000;
        EXPECT_EQ (out.left[step * 6000], in.left[step * 6000]) << step;
        // The first sample of a step is still the input, so the replay is checked in the middle,
        // away from both edges. For step 1 the middle is 9000 and the expected sample is in[3001],
        // a distance of 5999 rather than 6000.
        EXPECT_NEAR (out.left[middle], in.left[middle - 5999], 1e-6f) << step;
    }
}

} // namespace
