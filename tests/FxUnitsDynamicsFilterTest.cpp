// The units of the dynamics, drive, filter and fixed-band equaliser effects: each one, made by
// the factory, must hand its values to its effect in the catalogue's control order.

#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"

#include "dsp/Compressor.h"
#include "dsp/Fuzz.h"
#include "dsp/Overdrive.h"
#include "dsp/Quendle.h"
#include "dsp/Tavrin.h"
#include "dsp/Wah.h"
#include "dsp/Yelvast.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using namespace effecttest;
using zarnel::Compressor;

// Both sides of a comparison are prepared at this one rate, since a different rate on either side
// could change times and filter frequencies and break the exact match.
constexpr double rate = 48000.0;

/** A played phrase with loud and quiet passages, so that dynamics and sweeps move. */
Stereo phrase()
{
    // The channels get different seeds, so a unit that swapped or merged left and right would not
    // match. Processing works in place, so each run builds its own phrase.
    auto s = stereoNoise (12000, 71u, 72u, 0.5f);

    for (size_t i = 0; i < s.left.size(); ++i)
    {
        // Integer division makes passages of 3000 samples: i = 2999 gives 0 (loud), i = 3000 gives
        // 1 (quiet), i = 6000 gives 2 (loud again). The factor 0.02 is about 34 dB down, and the
        // 12000 samples hold two passages of each kind.
        const float level = (i / 3000) % 2 == 0 ? 1.0f : 0.02f;
        s.left[i] *= level;
        s.right[i] *= level;
    }

    return s;
}

/** The unit's output for the values, processed in sub-blocks of 32 as the engine does. */
Stereo unitOutput (const char* id, const std::vector<float>& values)
{
    auto unit = zarnel::fx::createUnit (id);
    EXPECT_NE (unit, nullptr) << id;

    // The expectation above records the failure but carries on, and an ASSERT macro cannot be used
    // in a function that returns a value. The early return avoids using the null pointer.
    if (unit == nullptr)
        return {};

    EXPECT_FALSE (unit->hasTail()) << id;

    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    const int index = zarnel::fx::findEffectIndex (id);
    EXPECT_GE (index, 0) << id;
    // setParams takes a bare pointer with no count, so the length of the list is checked here
    // against the number of controls in the catalogue entry.
    EXPECT_EQ (catalogue[(size_t) index].params.size(), values.size()) << id;

    unit->prepare (rate);
    unit->reset();
    auto signal = phrase();

    // The block length is fixed at 32 without handling a shorter last block. That works because
    // 12000 is 375 x 32; a phrase length that is not a multiple of 32 would run past the end of
    // the buffers.
    for (size_t start = 0; start < signal.left.size(); start += 32)
    {
        // Values are handed over before every block, after the reset, and effectOutput repeats
        // exactly this order. Anything the effect does when its values are set then happens at the
        // same samples on both sides.
        unit->setParams (values.data(), 120.0);
        unit->process (signal.left.data() + start, signal.right.data() + start, 32);
    }

    return signal;
}

/** The same for an effect object given its record directly. */
template <typename Effect>
Stereo effectOutput (const typename Effect::Params& params)
{
    // The effect is built, prepared and reset anew for each call, so nothing carries over from an
    // earlier comparison.
    Effect effect;
    effect.prepare (rate);
    effect.reset();
    auto signal = phrase();

    for (size_t start = 0; start < signal.left.size(); start += 32)
    {
        effect.setParams (params);
        effect.process (signal.left.data() + start, signal.right.data() + start, 32);
    }

    return signal;
}

void expectSame (const Stereo& unit, const Stereo& direct, const char* what)
{
    // The samples are compared exactly, with no tolerance: both sides run the same effect on the
    // same input with the same calls, so even a tiny difference means that a value arrived
    // changed.
    EXPECT_EQ (unit.left, direct.left) << what;
    EXPECT_EQ (unit.right, direct.right) << what;
}

/** Two outputs that must differ, so that a mapping test cannot pass by a field being ignored. */
void expectDifferent (const Stereo& a, const Stereo& b, const char* what)
{
    // One differing sample in the left channel is enough, so the right one is not compared.
    EXPECT_NE (a.left, b.left) << what;
}

//==============================================================================
TEST (FxUnitsDynamicsFilter, CompressorValuesArriveInControlOrder)
{
    // compSustain, compAttack, compRelease, compLevel, compBlend
    Compressor::Params p;
    p.sustain = 0.8f;
    p.attackMs = 3.0f;
    p.releaseMs = 400.0f;
    p.levelDb = -4.0f;
    p.blend = 0.7f;
    expectSame (unitOutput ("comp", { 0.8f, 3.0f, 400.0f, -4.0f, 0.7f }), effectOutput<Compressor> (p), "comp");
    // Only the two times trade places, 3 and 400 ms. If the effect did not react to them, the
    // comparison above would pass even with attack and release mixed up.
    expectDifferent (unitOutput ("comp", { 0.8f, 3.0f, 400.0f, -4.0f, 0.7f }),
                     unitOutput ("comp", { 0.8f, 400.0f, 3.0f, -4.0f, 0.7f }), "comp attack and release");
}

TEST (FxUnitsDynamicsFilter, SwellValuesArriveInControlOrder)
{
    // swellRise, swellThresh
    zarnel::Quendle::Params p;
    p.riseMs = 90.0f;
    p.thresholdDb = -30.0f;
    expectSame (unitOutput ("swell", { 90.0f, -30.0f }), effectOutput<zarnel::Quendle> (p), "swell");
    // Only the rise changes here, from 90 to 900 ms, which shows that the first value has an
    // audible effect on this phrase.
    expectDifferent (unitOutput ("swell", { 90.0f, -30.0f }), unitOutput ("swell", { 900.0f, -30.0f }), "swell rise");
}

TEST (FxUnitsDynamicsFilter, DriveValuesArriveInControlOrder)
{
    // odDrive, odTone, odLevel
    zarnel::Overdrive::Params od;
    od.drive = 0.9f;
    od.tone = 0.2f;
    od.levelDb = 5.0f;
    expectSame (unitOutput ("od", { 0.9f, 0.2f, 5.0f }), effectOutput<zarnel::Overdrive> (od), "od");
    // Drive and tone trade 0.9 and 0.2 while the level stays, so a unit that had them the wrong
    // way round could not have matched the record above.
    expectDifferent (unitOutput ("od", { 0.9f, 0.2f, 5.0f }), unitOutput ("od", { 0.2f, 0.9f, 5.0f }), "od drive and tone");

    // fuzzAmount, fuzzTone, fuzzBias, fuzzLevel
    zarnel::Fuzz::Params fuzz;
    fuzz.amount = 0.3f;
    fuzz.tone = 0.8f;
    fuzz.bias = 0.6f;
    fuzz.levelDb = -2.0f;
    expectSame (unitOutput ("fuzz", { 0.3f, 0.8f, 0.6f, -2.0f }), effectOutput<zarnel::Fuzz> (fuzz), "fuzz");
    // Tone and bias are neighbours in the list with similar values, so this pair is the one
    // swapped: 0.8, 0.6 against 0.6, 0.8.
    expectDifferent (unitOutput ("fuzz", { 0.3f, 0.8f, 0.6f, -2.0f }),
                     unitOutput ("fuzz", { 0.3f, 0.6f, 0.8f, -2.0f }), "fuzz tone and bias");
}

TEST (FxUnitsDynamicsFilter, WahAndVowelModesAreRoundedChoices)
{
    // wahMode, wahPos, wahReso, wahSens, wahRate; a mode of 1.49 is 1, 2.5 is 3 (left
    // unclamped, it plays as manual).
    struct WahCase { float modeValue; int mode; };

    // The values sit on both sides of the rounding edge: 1.49 goes down to 1 and 1.5 up to 2. The
    // 2.5 that becomes 3 also rules out rounding halves to the even number, which would give 2.
    for (const auto& c : { WahCase { 0.0f, 0 }, WahCase { 1.49f, 1 }, WahCase { 1.5f, 2 }, WahCase { 2.5f, 3 } })
    {
        zarnel::Wah::Params p;
        p.mode = c.mode;
        p.position = 0.3f;
        p.resonance = 0.9f;
        p.sensitivity = 0.7f;
        p.rateHz = 4.0f;
        expectSame (unitOutput ("wah", { c.modeValue, 0.3f, 0.9f, 0.7f, 4.0f }), effectOutput<zarnel::Wah> (p), "wah");
    }

    // The mode is held at 1 on both sides, so the difference can only come from the swapped 0.9
    // and 0.7.
    expectDifferent (unitOutput ("wah", { 1.0f, 0.3f, 0.9f, 0.7f, 4.0f }),
                     unitOutput ("wah", { 1.0f, 0.3f, 0.7f, 0.9f, 4.0f }), "wah resonance and sensitivity");

    // talkMode, talkVowel, talkReso, talkSens, talkRate, talkMix
    for (const auto& c : { WahCase { 0.4f, 0 }, WahCase { 1.0f, 1 }, WahCase { 2.49f, 2 }, WahCase { 2.5f, 3 } })
    {
        // The record takes the whole-number mode from the case while the unit gets the raw float,
        // so a match proves the rounding: 0.4 must act as 0, 2.49 as 2 and 2.5 as 3.
        zarnel::Yelvast::Params p;
        p.mode = c.mode;
        p.vowel = 0.4f;
        p.resonance = 0.2f;
        p.sensitivity = 0.6f;
        p.rateHz = 3.0f;
        p.mix = 0.8f;
        expectSame (unitOutput ("talk", { c.modeValue, 0.4f, 0.2f, 0.6f, 3.0f, 0.8f }), effectOutput<zarnel::Yelvast> (p), "talk");
    }

    // The last two of the six values trade places, which checks the end of the list, where a
    // shifted index would show.
    expectDifferent (unitOutput ("talk", { 2.0f, 0.4f, 0.2f, 0.6f, 3.0f, 0.8f }),
                     unitOutput ("talk", { 2.0f, 0.4f, 0.2f, 0.6f, 0.8f, 3.0f }), "talk rate and mix");
}

TEST (FxUnitsDynamicsFilter, EqualiserBandsArriveInOrderThenTheLevel)
{
    // eqBand1 .. eqBand7, eqLevel
    const std::vector<float> values { 6.0f, -3.0f, 0.0f, 9.0f, -12.0f, 2.0f, 4.0f, -1.0f };
    zarnel::Tavrin::Params p;

    for (int b = 0; b < 7; ++b)
        p.bandGainDb[b] = values[(size_t) b];

    p.levelDb = values[7];
    expectSame (unitOutput ("eq", values), effectOutput<zarnel::Tavrin> (p), "eq");

    auto swapped = values;
    // The outermost bands trade 6 dB and 4 dB. A difference shows that the order of the bands
    // matters to the output.
    std::swap (swapped[0], swapped[6]);
    expectDifferent (unitOutput ("eq", values), unitOutput ("eq", swapped), "eq bands 1 and 7");
}

TEST (FxUnitsDynamicsFilter, CatalogueDefaultsMatchTheEffectsOwnDefaults)
{
    // With every control at its default the units sound like default-constructed records.
    const auto defaults = [] (const char* id)
    {
        // The list is filled in the order of the catalogue's controls, the same order in which the
        // unit reads its values, so it can be passed on as it is.
        std::vector<float> v;

        for (const auto& control : zarnel::fx::getEffectCatalogue()[(size_t) zarnel::fx::findEffectIndex (id)].params)
            v.push_back (control.defaultValue);

        return v;
    };

    // The empty braces give a record with its own default values. A default that is changed only
    // in the catalogue or only in the effect makes its line here fail, provided the change alters
    // the sound.
    expectSame (unitOutput ("comp", defaults ("comp")), effectOutput<Compressor> ({}), "comp");
    expectSame (unitOutput ("swell", defaults ("swell")), effectOutput<zarnel::Quendle> ({}), "swell");
    expectSame (unitOutput ("od", defaults ("od")), effectOutput<zarnel::Overdrive> ({}), "od");
    expectSame (unitOutput ("fuzz", defaults ("fuzz")), effectOutput<zarnel::Fuzz> ({}), "fuzz");
    expectSame (unitOutput ("wah", defaults ("wah")), effectOutput<zarnel::Wah> ({}), "wah");
    expectSame (unitOutput ("talk", defaults ("talk")), effectOutput<zarnel::Yelvast> ({}), "talk");
    expectSame (unitOutput ("eq", defaults ("eq")), effectOutput<zarnel::Tavrin> ({}), "eq");
}

} // namespace
