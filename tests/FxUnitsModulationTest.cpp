/*
 * Compares the chorus, flanger, phaser, vibe and tremolo units with the effects behind them,
 * sample for sample, on the same short noise. Each test passes a list of floats to the unit and
 * fills the effect's record by hand with what those floats should mean; runUnit and runEffect then
 * make the same calls in the same order. Plain values must arrive unchanged, while choices must be
 * rounded and, for the phaser, looked up in a table.
 */
#include "core/FxEngine.h"

#include "dsp/Chorus.h"
#include "dsp/Flanger.h"
#include "dsp/Orrisk.h"
#include "dsp/Phaser.h"
#include "dsp/Tremolo.h"

#include "tests/support/ModulationTestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace zarnel;
using namespace zarnel::test;

constexpr double rate = 48000.0;

const Stereo& testInput()
{
    // Built once and handed out as a const reference, so each run starts from the same samples.
    // The seeds differ, which keeps left and right distinguishable.
    static const Stereo input (noise (4000, 31u), noise (4000, 37u));
    return input;
}

/** The unit of a catalogue id, prepared, given the values and reset, run over the input. */
Stereo runUnit (const char* id, const std::vector<float>& values)
{
    auto unit = fx::createUnit (id);

    if (unit == nullptr)
    {
        ADD_FAILURE() << "no unit for " << id;
        return {};
    }

    EXPECT_FALSE (unit->hasTail()) << id;
    unit->prepare (rate);
    unit->setParams (values.data(), 120.0);
    // The reset follows the values here and in runEffect alike; changing the order in only one of
    // them could make the outputs differ for reasons unrelated to the mapping.
    unit->reset();
    return run (*unit, testInput());
}

/** The effect itself, set through its record in the same order of calls. */
template <typename Effect>
Stereo runEffect (const typename Effect::Params& p)
{
    Effect effect;
    effect.prepare (rate);
    effect.setParams (p);
    effect.reset();
    return run (effect, testInput());
}

void expectSame (const Stereo& unit, const Stereo& effect)
{
    EXPECT_EQ (unit.left, effect.left);
    EXPECT_EQ (unit.right, effect.right);
}

//==============================================================================
TEST (FxUnitsModulationTest, ChorusAndFlangerCopyTheirValues)
{
    Chorus::Params chorus;
    chorus.rate = 2.5f;
    chorus.depth = 0.6f;
    chorus.mix = 0.7f;
    chorus.width = 0.4f;
    expectSame (runUnit ("chorus", { 2.5f, 0.6f, 0.7f, 0.4f }), runEffect<Chorus> (chorus));

    Flanger::Params flanger;
    flanger.rate = 1.5f;
    flanger.depth = 0.8f;
    // The negative value checks that the sign survives on the way to the effect.
    flanger.feedback = -0.6f;
    flanger.manual = 0.3f;
    flanger.mix = 0.9f;
    expectSame (runUnit ("flanger", { 1.5f, 0.8f, -0.6f, 0.3f, 0.9f }), runEffect<Flanger> (flanger));
}

TEST (FxUnitsModulationTest, PhaserStagesComeFromTheChoiceTable)
{
    struct Case { float choice; int stages; };
    // The choice is rounded, limited to the table and looked up: 2.49 gives index 2 and 6 stages,
    // 2.5 gives index 3 and 8. Out of range, 7 ends at the last entry (12) and -3 at the first
    // (2). The jump from 8 to 12 means the count cannot be calculated as twice the position.
    const Case cases[] = { { 0.0f, 2 }, { 1.0f, 4 }, { 2.0f, 6 }, { 2.49f, 6 }, { 2.5f, 8 },
                           { 3.0f, 8 }, { 4.0f, 12 }, { 7.0f, 12 }, { -3.0f, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.choice);
        Phaser::Params p;
        p.rate = 1.2f;
        p.depth = 0.7f;
        p.feedback = 0.4f;
        p.stages = c.stages;
        p.mix = 0.8f;
        expectSame (runUnit ("phaser", { 1.2f, 0.7f, 0.4f, c.choice, 0.8f }), runEffect<Phaser> (p));
    }

    // Neighbouring stage counts really sound different, so the comparison above can tell.
    EXPECT_NE (runUnit ("phaser", { 1.2f, 0.7f, 0.4f, 0.0f, 0.8f }).left,
               runUnit ("phaser", { 1.2f, 0.7f, 0.4f, 1.0f, 0.8f }).left);
}

TEST (FxUnitsModulationTest, VibeModeIsVibratoOnlyForChoiceOne)
{
    struct Case { float mode; bool vibrato; };
    // The value 2.0 must give false, so a test for "not zero" or "at least 0.5" would fail. Only
    // values that round to exactly 1 turn vibrato on.
    const Case cases[] = { { 0.0f, false }, { 0.49f, false }, { 0.5f, true }, { 1.0f, true }, { 2.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        Orrisk::Params p;
        p.rate = 4.0f;
        p.intensity = 0.9f;
        p.vibrato = c.vibrato;
        expectSame (runUnit ("vibe", { 4.0f, 0.9f, c.mode }), runEffect<Orrisk> (p));
    }

    // Without this check, an effect that ignored the flag would pass all the cases above.
    EXPECT_NE (runUnit ("vibe", { 4.0f, 0.9f, 0.0f }).left, runUnit ("vibe", { 4.0f, 0.9f, 1.0f }).left);
}

TEST (FxUnitsModulationTest, TremoloShapeIsTheRoundedChoice)
{
    struct Case { float shape; int index; };
    // Cutting off the fraction would turn 2.5 into 2 and fail; rounding gives 3, while 1.49 stays
    // 1.
    const Case cases[] = { { 0.0f, 0 }, { 1.0f, 1 }, { 1.49f, 1 }, { 2.5f, 3 }, { 3.0f, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        Tremolo::Params p;
        p.shape = c.index;
        p.rate = 7.0f;
        p.depth = 0.8f;
        p.stereo = 0.5f;
        expectSame (runUnit ("trem", { c.shape, 7.0f, 0.8f, 0.5f }), runEffect<Tremolo> (p));
    }
}

} // namespace
