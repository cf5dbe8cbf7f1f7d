/*
 * Builds the plugin's parameter layout inside a small host processor and compares the result with
 * tables written out here and with the effect catalogue. The fixed parameters are checked against
 * literal rows, while the catalogue's controls are checked by rules that depend only on their
 * kind. Further tests build layouts for different engine ids and confirm that only automation and
 * the enable defaults change. Automation is governed by a per-thread flag during a build, which is
 * why two layouts are also built in parallel. Single specs are finally turned into parameters on
 * their own to reach edge cases the catalogue may not contain.
 */
#include <gtest/gtest.h>

#include "../core/EffectCatalogue.h"
#include "../core/ModTargets.h"
#include "../core/ParameterLayout.h"
#include "../core/StaticTables.h"
#include "../core/ValueTexts.h"
#include "../dsp/CabinetSynthesis.h"
#include "support/LayoutHostProcessor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{

using zarnel::test::LayoutHostProcessor;

// Yields an empty string for a parameter that carries no id, so the result can be compared or used
// as a map key without a null check.
juce::String idOf (const juce::AudioProcessorParameter* p)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (p))
        return withId->paramID;

    return {};
}

/** Every parameter id mapped to the id of the group that holds it. */
std::map<juce::String, juce::String> groupOfEachParameter (const juce::AudioProcessor& processor)
{
    std::map<juce::String, juce::String> result;

    for (auto* group : processor.getParameterTree().getSubgroups (false))
        for (auto* p : group->getParameters (true))
            result[idOf (p)] = group->getID();

    // Ids are the keys, so an id held by two groups would keep only the later one. Uniqueness is
    // checked separately in HoldsEveryParameterOnceWithVersionHintOne.
    return result;
}

/** The independent form of the skew that puts centre at mid travel. */
double expectedSkew (double minimum, double maximum, double centre)
{
    // JUCE maps a value to ((value - minimum) / (maximum - minimum)) ^ skew, and solving that for
    // 0.5 at the centre gives this quotient. For 20 .. 400 with centre 90 the proportion is 70 /
    // 380 = 0.184 and the skew about 0.41. The centre must lie strictly between the ends, or a
    // logarithm is undefined or the divisor is zero.
    return std::log (0.5) / std::log ((centre - minimum) / (maximum - minimum));
}

// Googletest creates a new fixture for each test, so JUCE is initialised before a test body runs
// and shut down after it. Processors are locals of the test bodies and are therefore gone before
// the fixture's members are destroyed.
class ParameterLayoutTest : public ::testing::Test
{
protected:
    // Builds a new layout on every call, because a processor takes over the parameters of the
    // layout it is given and a layout cannot be used twice.
    std::unique_ptr<LayoutHostProcessor> makeProcessor (const juce::String& engineId)
    {
        return std::make_unique<LayoutHostProcessor> (zarnel::createParameterLayout (engineId));
    }

    /** The parameter with this id; a missing one fails the test and yields a stand-in. */
    juce::RangedAudioParameter& param (LayoutHostProcessor& processor, const juce::String& id)
    {
        if (auto* p = processor.state.getParameter (id))
            return *p;

        // ADD_FAILURE records the error without ending the test, so a valid reference still has to
        // be returned. Checks that follow may then fail as well; the first message names the real
        // cause.
        ADD_FAILURE() << "no parameter " << id;
        return missing;
    }

    /** The text the parameter shows for a value in its own units. */
    static juce::String textFor (const juce::RangedAudioParameter& p, float value)
    {
        // getText expects a normalised value, hence the conversion from the parameter's own units.
        // The length of 0 asks for the text without shortening.
        return p.getText (p.convertTo0to1 (value), 0);
    }

    // Declared before the parameter below, so JUCE is up before that parameter is constructed and
    // goes down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::AudioParameterFloat missing { juce::ParameterID { "missing", 1 }, "Missing", 0.0f, 1.0f, 0.0f };
};

// These counts are literals on purpose of comparison: together with one enable switch for each of
// the 24 effects they add up to 37 + 24 + 192 + 20 = 273. Adding or removing a parameter means
// changing the matching number here as well as the table row.
constexpr int numAmpDesignerParameters = 37;
constexpr int numModulationAndGlobalParameters = 20;
constexpr int numCatalogueControls = 192;

// Selects which JUCE parameter class a table row or kind rule demands. Stepped choices, integers
// and switches are classes of their own, not floats with a coarse interval.
enum class Type { Float, Bool, Choice, Int };

// One expected parameter. The order of the rows matters, because the rows that share a group also
// state the order of the parameters within that group.
struct FixedParameter
{
    const char* group;
    const char* id;
    const char* name;
    Type type;
    // Minimum and maximum are checked for every type, the interval and centre only for floats. For
    // a choice the maximum is the last index, so seven cabinet models give 6.
    float minimum, maximum, interval, centre; // centre 0: linear
    float defaultValue;                       // index for choices, 0/1 for bools
    const char* label;
    float sampleValue;                        // a value in the parameter's units ...
    // A null text skips the text check, as the rows for switches do.
    const char* sampleText;                   // ... and its text
};

// The amp designer, modulation and global parameters, in layout order.
const FixedParameter fixedParameters[] {
    { "grpInput", "input", "Input", Type::Float, -24, 24, 0.1f, 0, 0, "dB", 0, "0.0 dB" },
    { "grpInput", "gateOn", "Gate On", Type::Bool, 0, 1, 1, 0, 1, "", 0, nullptr },
    { "grpInput", "gate", "Gate Threshold", Type::Float, -80, -20, 0.1f, 0, -55, "dB", -55, "-55.0 dB" },
    { "grpBoost", "boostOn", "Boost On", Type::Bool, 0, 1, 1, 0, 0, "", 0, nullptr },
    { "grpBoost", "boostDrive", "Boost Drive", Type::Float, 0, 1, 0.001f, 0, 0.3f, "", 0.35f, "3.5" },
    { "grpBoost", "boostTone", "Boost Tone", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpBoost", "boostLevel", "Boost Level", Type::Float, -12, 12, 0.1f, 0, 0, "dB", 0, "0.0 dB" },
    { "grpFilter", "filterOn", "Filter On", Type::Bool, 0, 1, 1, 0, 0, "", 0, nullptr },
    { "grpFilter", "filterMode", "Filter Mode", Type::Choice, 0, 2, 1, 0, 1, "", 1, "Band Pass" },
    { "grpFilter", "filterPos", "Filter Position", Type::Choice, 0, 1, 1, 0, 0, "", 0, "Pre Amp" },
    { "grpFilter", "filterCutoff", "Filter Cutoff", Type::Float, 0, 1, 0.0005f, 0, 0.5f, "", 0.5f, "632 Hz" },
    { "grpFilter", "filterReso", "Filter Resonance", Type::Float, 0, 1, 0.001f, 0, 0.4f, "", 0.4f, "4.0" },
    { "grpPreamp", "voice", "Voice", Type::Choice, 0, 3, 1, 0, 1, "", 1, "Crunch" },
    { "grpPreamp", "stages", "Stages", Type::Int, 1, 4, 1, 0, 2, "", 3, "3" },
    { "grpPreamp", "drive", "Gain", Type::Float, 0, 1, 0.001f, 0, 0.4f, "", 0.4f, "4.0" },
    { "grpPreamp", "clip", "Clip", Type::Float, 0, 1, 0.001f, 0, 0.2f, "", 0.2f, "2.0" },
    { "grpPreamp", "bias", "Bias", Type::Float, 0, 1, 0.001f, 0, 0.35f, "", 0.35f, "3.5" },
    { "grpPreamp", "tight", "Tight", Type::Float, 0, 1, 0.001f, 0, 0.35f, "", 0.35f, "3.5" },
    { "grpPreamp", "bright", "Bright", Type::Bool, 0, 1, 1, 0, 0, "", 0, nullptr },
    { "grpTone", "bass", "Bass", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpTone", "mid", "Mid", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpTone", "midFreq", "Mid Freq", Type::Float, 0, 1, 0.001f, 0, 0.45f, "", 0.45f, "4.5" },
    { "grpTone", "treble", "Treble", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpPower", "presence", "Presence", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpPower", "depth", "Depth", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpPower", "power", "Power", Type::Float, 0, 1, 0.001f, 0, 0.4f, "", 0.4f, "4.0" },
    { "grpPower", "sag", "Sag", Type::Float, 0, 1, 0.001f, 0, 0.25f, "", 0.25f, "2.5" },
    { "grpPower", "master", "Master", Type::Float, -60, 12, 0.1f, 0, -6, "dB", -6, "-6.0 dB" },
    { "grpCab", "cabMode", "Cab Mode", Type::Choice, 0, 2, 1, 0, 1, "", 2, "User IR" },
    { "grpCab", "cabModel", "Cab Model", Type::Choice, 0, 6, 1, 0, 5, "", 5, "4x12 Vintage" },
    { "grpCab", "cabMic", "Cab Mic", Type::Choice, 0, 2, 1, 0, 0, "", 2, "Condenser" },
    { "grpCab", "cabMicPos", "Mic Position", Type::Float, 0, 1, 0.001f, 0, 0.3f, "", 0.3f, "3.0" },
    { "grpCab", "cabMicDist", "Mic Distance", Type::Float, 0, 1, 0.001f, 0, 0.1f, "", 0.1f, "1.0" },
    { "grpCab", "cabSize", "Cab Size", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpCab", "cabBright", "Cab Air", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpCab", "lowCut", "Low Cut", Type::Float, 20, 400, 0.01f, 90, 70, "Hz", 70, "70 Hz" },
    { "grpCab", "highCut", "High Cut", Type::Float, 2000, 20000, 0.01f, 7000, 9000, "Hz", 9000, "9.00 kHz" },

    { "grpMod", "lfo1Shape", "LFO 1 Shape", Type::Choice, 0, 4, 1, 0, 0, "", 4, "S&H" },
    { "grpMod", "lfo1Rate", "LFO 1 Rate", Type::Float, 0.05f, 20, 0.001f, 2, 1, "Hz", 12.5f, "12.5 Hz" },
    { "grpMod", "lfo2Shape", "LFO 2 Shape", Type::Choice, 0, 4, 1, 0, 1, "", 1, "Triangle" },
    { "grpMod", "lfo2Rate", "LFO 2 Rate", Type::Float, 0.05f, 20, 0.001f, 2, 0.25f, "Hz", 0.25f, "0.25 Hz" },
    { "grpMod", "envSens", "Envelope Sensitivity", Type::Float, 0, 1, 0.001f, 0, 0.5f, "", 0.5f, "5.0" },
    { "grpMod", "envAttack", "Envelope Attack", Type::Float, 1, 200, 0.1f, 20, 10, "ms", 2.5f, "2.5 ms" },
    { "grpMod", "envRelease", "Envelope Release", Type::Float, 10, 1500, 0.1f, 200, 150, "ms", 1200, "1.20 s" },
    { "grpMod", "mod1Src", "Mod 1 Source", Type::Choice, 0, 3, 1, 0, 0, "", 3, "Envelope" },
    { "grpMod", "mod1Dst", "Mod 1 Target", Type::Choice, 0, 37, 1, 0, 0, "", 37, "Tape Wow" },
    { "grpMod", "mod1Amt", "Mod 1 Amount", Type::Float, -1, 1, 0.001f, 0, 0, "", -0.5f, "-50%" },
    { "grpMod", "mod2Src", "Mod 2 Source", Type::Choice, 0, 3, 1, 0, 0, "", 1, "LFO 1" },
    { "grpMod", "mod2Dst", "Mod 2 Target", Type::Choice, 0, 37, 1, 0, 0, "", 0, "None" },
    { "grpMod", "mod2Amt", "Mod 2 Amount", Type::Float, -1, 1, 0.001f, 0, 0, "", 0.25f, "+25%" },
    { "grpMod", "mod3Src", "Mod 3 Source", Type::Choice, 0, 3, 1, 0, 0, "", 2, "LFO 2" },
    { "grpMod", "mod3Dst", "Mod 3 Target", Type::Choice, 0, 37, 1, 0, 0, "", 15, "Volume" },
    { "grpMod", "mod3Amt", "Mod 3 Amount", Type::Float, -1, 1, 0.001f, 0, 0, "", 0, "0%" },
    { "grpMod", "mod4Src", "Mod 4 Source", Type::Choice, 0, 3, 1, 0, 0, "", 0, "Off" },
    { "grpMod", "mod4Dst", "Mod 4 Target", Type::Choice, 0, 37, 1, 0, 0, "", 1, "Gain" },
    { "grpMod", "mod4Amt", "Mod 4 Amount", Type::Float, -1, 1, 0.001f, 0, 0, "", 1, "+100%" },

    { "grpGlobal", "quality", "Quality", Type::Choice, 0, 2, 1, 0, 1, "", 2, "4x HQ" },
};

} // namespace

TEST_F (ParameterLayoutTest, GroupsStandInOrderWithTheirNamesAndSeparator)
{
    // No engine id is given here, so this is the standalone layout, in which every parameter can
    // be automated.
    auto processor = makeProcessor ({});
    const auto& tree = processor->getParameterTree();

    std::vector<std::pair<juce::String, juce::String>> expected {
        { "grpInput", "Input" }, { "grpBoost", "Boost" }, { "grpFilter", "Filter" }, { "grpPreamp", "Preamp" },
        { "grpTone", "Tone Stack" }, { "grpPower", "Power Amp" }, { "grpCab", "Cabinet" }
    };

    // The effect groups stand between the amp's groups and the two closing ones, in catalogue
    // order. Reordering the catalogue therefore reorders the layout.
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
        expected.emplace_back (juce::String ("grp_") + entry.id, entry.name);

    expected.emplace_back ("grpMod", "Modulation");
    expected.emplace_back ("grpGlobal", "Global");
    // 7 amp groups, 24 effects and 2 closing groups. The assertion also pins the number of
    // catalogue entries, and it stops the test before a wrong count confuses the comparison by
    // index.
    ASSERT_EQ (expected.size(), 33u);

    const auto groups = tree.getSubgroups (false);
    ASSERT_EQ ((size_t) groups.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (groups[(int) i]->getID(), expected[i].first) << i;
        EXPECT_EQ (groups[(int) i]->getName(), expected[i].second) << i;
        EXPECT_EQ (groups[(int) i]->getSeparator(), " | ") << i;
        // Groups are one level deep. The order checks in the tests below read only a group's
        // direct parameters and would overlook any in a nested group.
        EXPECT_TRUE (groups[(int) i]->getSubgroups (false).isEmpty()) << i;
    }

    // Only groups at the top: no parameter stands outside a group.
    EXPECT_TRUE (tree.getParameters (false).isEmpty());
}

TEST_F (ParameterLayoutTest, HoldsEveryParameterOnceWithVersionHintOne)
{
    auto processor = makeProcessor ({});
    const auto params = processor->getParameters();

    size_t controls = 0;
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
        controls += entry.params.size();

    EXPECT_EQ (controls, (size_t) numCatalogueControls);
    // The bare 24 stands for the enable switches, one per effect, which are not among the entries'
    // params and so are not part of the catalogue count.
    EXPECT_EQ (params.size(), numAmpDesignerParameters + 24 + numCatalogueControls + numModulationAndGlobalParameters);

    std::set<juce::String> ids;

    for (auto* p : params)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        ASSERT_NE (withId, nullptr);
        // JUCE passes the version hint on to hosts that order or identify parameters by it, so it
        // is part of what a saved session depends on.
        EXPECT_EQ (withId->getVersionHint(), 1) << withId->paramID;
        // insert reports false in second when the id is already in the set, which is how a
        // repeated id is found.
        EXPECT_TRUE (ids.insert (withId->paramID).second) << "duplicate " << withId->paramID;
    }
}

TEST_F (ParameterLayoutTest, FixedParametersAreExactlyAsTabled)
{
    auto processor = makeProcessor ({});
    const auto groupOf = groupOfEachParameter (*processor);

    // Layout order within each group.
    std::map<juce::String, std::vector<juce::String>> expectedOrder;
    for (const auto& f : fixedParameters)
        expectedOrder[f.group].push_back (f.id);

    for (auto* group : processor->getParameterTree().getSubgroups (false))
    {
        // Effect groups have an underscore after grp, as in grp_comp, while the amp's and closing
        // groups have none, as in grpInput. Only the latter have rows in the table.
        if (! group->getID().startsWith ("grp_"))
        {
            std::vector<juce::String> actual;
            for (auto* p : group->getParameters (false))
                actual.push_back (idOf (p));

            // A group without rows gets an empty list from operator[], so an unexpected group
            // shows up as a difference as soon as it holds a parameter.
            EXPECT_EQ (actual, expectedOrder[group->getID()]) << group->getID();
        }
    }

    for (const auto& f : fixedParameters)
    {
        SCOPED_TRACE (f.id);
        auto& p = param (*processor, f.id);
        // The at call throws if the id is in no group, which ends this test as a failure instead
        // of quietly adding an empty entry.
        EXPECT_EQ (groupOf.at (f.id), juce::String (f.group));
        EXPECT_EQ (p.getName (100), juce::String (f.name));
        EXPECT_EQ (p.getLabel(), juce::String (f.label));

        const auto& range = p.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, f.minimum);
        EXPECT_FLOAT_EQ (range.end, f.maximum);
        // The default is stored normalised and has to be converted back. The tolerance is absolute
        // up to 1 and relative above: 1e-4 for a default of 0.4, but 0.9 for 9000 Hz, which leaves
        // room for float rounding through the skew.
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), f.defaultValue, 1.0e-4f * std::max (1.0f, std::abs (f.defaultValue)));

        switch (f.type)
        {
            case Type::Float:
            {
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (&p), nullptr);
                EXPECT_FLOAT_EQ (range.interval, f.interval);
                // A centre of 0 marks a linear range, whose skew is 1. This works because no
                // skewed row has its centre at or below zero.
                const auto skew = f.centre > 0.0f ? expectedSkew (f.minimum, f.maximum, f.centre) : 1.0;
                EXPECT_NEAR (range.skew, skew, 1.0e-5 * skew);

                // Runs the mapping itself in addition to comparing the exponent: half travel has
                // to land on the centre, for instance 7000 Hz for the high cut.
                if (f.centre > 0.0f)
                    EXPECT_NEAR (range.convertFrom0to1 (0.5f), f.centre, f.centre * 1.0e-4f);

                break;
            }
            case Type::Bool:
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (&p), nullptr);
                break;
            case Type::Choice:
                ASSERT_NE (dynamic_cast<juce::AudioParameterChoice*> (&p), nullptr);
                break;
            case Type::Int:
                ASSERT_NE (dynamic_cast<juce::AudioParameterInt*> (&p), nullptr);
                break;
        }

        if (f.sampleText != nullptr)
            EXPECT_EQ (textFor (p, f.sampleValue), juce::String (f.sampleText));
    }
}

TEST_F (ParameterLayoutTest, ChoiceListsComeFromTheSharedTables)
{
    auto processor = makeProcessor ({});

    // Each id is paired with the table that other code shares. The comparison is by content, so a
    // list copied into the layout passes until one of the two changes.
    const std::pair<const char*, const juce::StringArray*> shared[] {
        { "filterMode", &zarnel::filterTypeChoices }, { "filterPos", &zarnel::filterPositionChoices },
        { "voice", &zarnel::ampVoiceChoices }, { "cabMode", &zarnel::cabSourceChoices },
        { "cabMic", &zarnel::micTypeChoices }, { "lfo1Shape", &zarnel::lfoShapeChoices },
        { "lfo2Shape", &zarnel::lfoShapeChoices }, { "quality", &zarnel::qualityChoices },
    };

    for (const auto& [id, list] : shared)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&param (*processor, id));
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices, *list) << id;
    }

    auto* model = dynamic_cast<juce::AudioParameterChoice*> (&param (*processor, "cabModel"));
    ASSERT_NE (model, nullptr);
    // The cabinet names are spelled out here, and their number has to equal that of the cabinet
    // models, since a name without a model would be a choice with nothing behind it.
    const juce::StringArray modelNames { "1x8 Practice", "1x12 Open Back", "2x12 Open Back", "2x12 Closed",
                                         "4x10 Tweed", "4x12 Vintage", "4x12 Modern" };
    EXPECT_EQ (model->choices, modelNames);
    ASSERT_EQ ((size_t) model->choices.size(), zarnel::cab::models().size());

    juce::StringArray targetLabels;
    // The labels are collected in table order because the choice's index is what selects a target.
    // Index 0 is None and index 37 the last target, which makes 38 entries and matches the 0 .. 37
    // range in the fixed table.
    for (int i = 0; i < zarnel::numModTargets; ++i)
        targetLabels.add (zarnel::modTargets[i].label);

    // Slots count from 0 in code and from 1 in the ids, so slot 0 is looked up as mod1Dst and slot
    // 3 as mod4Dst.
    for (int slot = 0; slot < 4; ++slot)
    {
        auto* target = dynamic_cast<juce::AudioParameterChoice*> (&param (*processor, zarnel::makeModSlotParamId (slot, "Dst")));
        ASSERT_NE (target, nullptr);
        ASSERT_EQ (target->choices.size(), 38);
        EXPECT_EQ (target->choices, targetLabels);
        EXPECT_EQ (target->choices[0], "None");
        EXPECT_EQ (target->choices[37], "Tape Wow");

        auto* source = dynamic_cast<juce::AudioParameterChoice*> (&param (*processor, zarnel::makeModSlotParamId (slot, "Src")));
        ASSERT_NE (source, nullptr);
        EXPECT_EQ (source->choices, zarnel::modSourceChoices);
    }
}

TEST_F (ParameterLayoutTest, SlotAmountsShowAndReadSignedPercent)
{
    auto processor = makeProcessor ({});

    for (int slot = 0; slot < 4; ++slot)
    {
        auto& amount = param (*processor, zarnel::makeModSlotParamId (slot, "Amt"));
        EXPECT_EQ (textFor (amount, -0.5f), "-50%");
        EXPECT_EQ (textFor (amount, 0.25f), "+25%");
        // getValueForText returns a normalised value, here 0.25 for -50% on the range -1 .. 1, so
        // it is converted back before the comparison.
        EXPECT_NEAR (amount.convertFrom0to1 (amount.getValueForText ("-50%")), -0.5f, 1.0e-6f);
        // JUCE limits typed values to the range.
        EXPECT_FLOAT_EQ (amount.convertFrom0to1 (amount.getValueForText ("300%")), 1.0f);
    }
}

TEST_F (ParameterLayoutTest, EveryCatalogueControlFollowsItsKind)
{
    using Kind = zarnel::fx::ParamKind;

    // What a control's kind alone decides. The name, default and, for most kinds, the range come
    // from the spec instead.
    struct KindRule
    {
        Type type;
        float interval;
        const char* label;
        // Used for the float kinds only. Choices and switches leave the loop before the text
        // check, so the format in their rules has no effect.
        zarnel::ValueTextFormat format;
    };

    // Every kind the catalogue uses needs a row here; a new kind without one stops the test at the
    // count assertion below.
    const std::map<Kind, KindRule> rules {
        { Kind::Plain, { Type::Float, 0.001f, "", zarnel::ValueTextFormat::Tenths } },
        { Kind::Percent, { Type::Float, 0.001f, "%", zarnel::ValueTextFormat::Percent } },
        { Kind::SignedPercent, { Type::Float, 0.001f, "%", zarnel::ValueTextFormat::SignedPercent } },
        { Kind::Decibels, { Type::Float, 0.1f, "dB", zarnel::ValueTextFormat::Decibels } },
        { Kind::Hertz, { Type::Float, 0.01f, "Hz", zarnel::ValueTextFormat::Frequency } },
        { Kind::Milliseconds, { Type::Float, 0.1f, "ms", zarnel::ValueTextFormat::Time } },
        { Kind::Rate, { Type::Float, 0.001f, "Hz", zarnel::ValueTextFormat::Rate } },
        { Kind::Semitones, { Type::Float, 1.0f, "st", zarnel::ValueTextFormat::Semitones } },
        { Kind::FineSemitones, { Type::Float, 0.01f, "st", zarnel::ValueTextFormat::FineSemitones } },
        { Kind::Cents, { Type::Float, 0.1f, "ct", zarnel::ValueTextFormat::Cents } },
        { Kind::Bits, { Type::Float, 0.1f, "bit", zarnel::ValueTextFormat::Bits } },
        { Kind::Choice, { Type::Choice, 1.0f, "", zarnel::ValueTextFormat::Tenths } },
        { Kind::Toggle, { Type::Bool, 1.0f, "", zarnel::ValueTextFormat::Tenths } },
    };

    auto processor = makeProcessor ({});
    const auto groupOf = groupOfEachParameter (*processor);

    for (const auto& entry : zarnel::fx::getEffectCatalogue())
    {
        const auto groupId = juce::String ("grp_") + entry.id;

        // The enable switch first, then the controls in their order.
        std::vector<juce::String> expectedIds { entry.enableParamId };
        for (const auto& spec : entry.params)
            expectedIds.push_back (spec.id);

        // Stays empty if no group has this id, so an absent group fails the comparison with the
        // expected list, which holds at least the enable switch.
        std::vector<juce::String> actualIds;
        for (auto* group : processor->getParameterTree().getSubgroups (false))
            if (group->getID() == groupId)
                for (auto* p : group->getParameters (false))
                    actualIds.push_back (idOf (p));

        EXPECT_EQ (actualIds, expectedIds) << groupId;

        auto& enable = param (*processor, entry.enableParamId);
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&enable), nullptr) << entry.enableParamId;
        EXPECT_EQ (enable.getName (100), juce::String (entry.name) + " On");

        for (const auto& spec : entry.params)
        {
            SCOPED_TRACE (spec.id);
            auto& p = param (*processor, spec.id);
            EXPECT_EQ (groupOf.at (spec.id), groupId);
            EXPECT_EQ (p.getName (100), juce::String (spec.name));

            // Checked first because at would throw for a kind without a rule, and the assertion
            // gives a clearer failure.
            ASSERT_EQ (rules.count (spec.kind), 1u);
            const auto& rule = rules.at (spec.kind);
            EXPECT_EQ (p.getLabel(), juce::String (rule.label));
            const auto& range = p.getNormalisableRange();

            if (rule.type == Type::Choice)
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p);
                ASSERT_NE (choice, nullptr);
                EXPECT_EQ (choice->choices, spec.choices);
                // The spec stores the default as a float, and for a choice it is an index, cut
                // down to a whole number.
                EXPECT_EQ (choice->getIndex(), (int) spec.defaultValue);
                continue;
            }

            if (rule.type == Type::Bool)
            {
                auto* toggle = dynamic_cast<juce::AudioParameterBool*> (&p);
                ASSERT_NE (toggle, nullptr);
                EXPECT_EQ (toggle->get(), spec.defaultValue >= 0.5f);
                continue;
            }

            ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (&p), nullptr);
            // A plain control spans 0 .. 1 and ignores the range in its spec; the other float
            // kinds take the spec's range as it is.
            const auto minimum = spec.kind == Kind::Plain ? 0.0f : spec.minValue;
            const auto maximum = spec.kind == Kind::Plain ? 1.0f : spec.maxValue;
            EXPECT_FLOAT_EQ (range.start, minimum);
            EXPECT_FLOAT_EQ (range.end, maximum);
            EXPECT_FLOAT_EQ (range.interval, rule.interval);

            // Only three kinds are skewed. Frequencies and times take the centre from their spec,
            // while a rate derives it from its maximum: 0.3 x 5 = 1.5 Hz for a 5 Hz range, but 2
            // Hz for a 20 Hz one, where 0.3 x 20 = 6 is above the cap.
            double skew = 1.0;
            if (spec.kind == Kind::Hertz || spec.kind == Kind::Milliseconds)
                skew = expectedSkew (minimum, maximum, spec.skewCentre);
            else if (spec.kind == Kind::Rate)
                skew = expectedSkew (minimum, maximum, std::min (0.3 * maximum, 2.0));

            EXPECT_NEAR (range.skew, skew, 1.0e-5 * skew);
            // JUCE snaps the default to the step (computed defaults such as a band's Q lie between steps).
            EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), spec.defaultValue,
                         0.5f * rule.interval + 1.0e-4f * std::max (1.0f, std::abs (spec.defaultValue)));

            // The expected text is made from the value the parameter actually holds. The spec's
            // own default may lie between two steps and could print differently.
            const auto shown = p.convertFrom0to1 (p.getDefaultValue());
            EXPECT_EQ (p.getText (p.getDefaultValue(), 0), zarnel::valueToText (rule.format, shown));
        }
    }
}

TEST_F (ParameterLayoutTest, BuildsDifferOnlyInAutomationAndEnableDefaults)
{
    // One engine id and the two ways in which its layout may differ from the standalone one: which
    // parameters can be automated and which effect starts enabled.
    struct BuildCase
    {
        const char* engineId;
        const char* automatableGroup; // nullptr: none; "*": all
        const char* enabledParam;     // nullptr: every effect off
    };

    const BuildCase cases[] {
        { "", "*", nullptr },
        { "peq", "grp_peq", "peqOn" },
        { "octave", "grp_octave", "octOn" },
        { "comp", "grp_comp", "compOn" },
        { "roruz", "grp_roruz", "roruzOn" },
        { "oct", nullptr, nullptr },      // not a catalogue id, only the start of the octaver's ids
        { "Comp", nullptr, nullptr },     // ids compare case-sensitively
        { "nosuch", nullptr, nullptr },
    };

    // The comparison base for all cases. Its group map also serves the other layouts, because the
    // loop first asserts that the ids match position by position.
    auto reference = makeProcessor ({});
    const auto groupOf = groupOfEachParameter (*reference);

    // Holds only the effects' own switches. Gate On, Boost On and Filter On belong to the amp and
    // must keep their reference defaults whatever the engine id.
    std::set<juce::String> enableIds;
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
        enableIds.insert (entry.enableParamId);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("engine id '") + c.engineId + "'");
        auto processor = makeProcessor (c.engineId);
        // The flag has to read true again after every build, including those that created nothing
        // automatable. A value left at false would leak into parameters made later on this thread.
        EXPECT_TRUE (zarnel::isParameterLayoutAutomatableFlagSet());

        const auto params = processor->getParameters();
        ASSERT_EQ (params.size(), reference->getParameters().size());
        int automatable = 0;

        for (int i = 0; i < params.size(); ++i)
        {
            const auto id = idOf (params[i]);
            ASSERT_EQ (id, idOf (reference->getParameters()[i]));
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
            auto* ref = dynamic_cast<juce::RangedAudioParameter*> (reference->getParameters()[i]);
            ASSERT_NE (p, nullptr);

            // Three situations: no group at all for an unknown id, the star for every parameter,
            // or exactly the parameters in the named effect's group.
            const bool shouldAutomate = c.automatableGroup != nullptr
                                     && (juce::String (c.automatableGroup) == "*" || groupOf.at (id) == c.automatableGroup);
            EXPECT_EQ (p->isAutomatable(), shouldAutomate) << id;
            automatable += p->isAutomatable() ? 1 : 0;

            // Exact comparison is right here, since both layouts compute their ranges by the same
            // steps from the same tables.
            EXPECT_EQ (p->getNormalisableRange().start, ref->getNormalisableRange().start) << id;
            EXPECT_EQ (p->getNormalisableRange().end, ref->getNormalisableRange().end) << id;
            EXPECT_EQ (p->getNormalisableRange().interval, ref->getNormalisableRange().interval) << id;
            EXPECT_EQ (p->getNormalisableRange().skew, ref->getNormalisableRange().skew) << id;

            // An enable switch defaults to 1 only for the effect the engine id names. For comp
            // that is compOn, and the other 23 switches stay at 0; any other parameter keeps its
            // reference default.
            if (enableIds.count (id) != 0)
                EXPECT_EQ (p->getDefaultValue(), (c.enabledParam != nullptr && id == c.enabledParam) ? 1.0f : 0.0f) << id;
            else
                EXPECT_EQ (p->getDefaultValue(), ref->getDefaultValue()) << id;
        }

        if (c.automatableGroup != nullptr && juce::String (c.automatableGroup) != "*")
        {
            const auto index = zarnel::fx::findEffectIndex (c.engineId);
            ASSERT_GE (index, 0);
            // Counts from the other direction: the enable switch plus the effect's controls and
            // nothing more. This would catch a parameter placed in the wrong group, which the
            // check by group cannot see.
            EXPECT_EQ (automatable, 1 + (int) zarnel::fx::getEffectCatalogue()[(size_t) index].params.size());
        }
    }
}

TEST_F (ParameterLayoutTest, AutomatableFlagIsPerThread)
{
    // One thread builds the standalone layout while another builds one for an unknown
    // engine id; neither may see the other's flag.
    constexpr int rounds = 12;
    std::vector<juce::AudioProcessorValueTreeState::ParameterLayout> open (rounds), closed (rounds);
    bool flagAfterOpen = false, flagAfterClosed = false;

    // The flag is read inside the thread that did the building. Read after the join, it would be
    // the main thread's own flag and say nothing about this one.
    std::thread a ([&] { for (auto& l : open) l = zarnel::createParameterLayout ({}); flagAfterOpen = zarnel::isParameterLayoutAutomatableFlagSet(); });
    std::thread b ([&] { for (auto& l : closed) l = zarnel::createParameterLayout ("nosuch"); flagAfterClosed = zarnel::isParameterLayoutAutomatableFlagSet(); });
    // Both joins have to come before the flags and layouts are read, because those are plain
    // variables and vectors that the threads write without a lock.
    a.join();
    b.join();

    EXPECT_TRUE (flagAfterOpen);
    EXPECT_TRUE (flagAfterClosed);

    for (int i = 0; i < rounds; ++i)
    {
        // Each layout is moved into its processor and is spent afterwards. The processors live for
        // one round only.
        LayoutHostProcessor all (std::move (open[(size_t) i]));
        LayoutHostProcessor none (std::move (closed[(size_t) i]));

        for (auto* p : all.getParameters())
            ASSERT_TRUE (p->isAutomatable()) << idOf (p);

        for (auto* p : none.getParameters())
            ASSERT_FALSE (p->isAutomatable()) << idOf (p);
    }
}

TEST_F (ParameterLayoutTest, ModSlotIdsCountSlotsFromOne)
{
    EXPECT_EQ (zarnel::makeModSlotParamId (0, "Src"), "mod1Src");
    EXPECT_EQ (zarnel::makeModSlotParamId (1, "Dst"), "mod2Dst");
    EXPECT_EQ (zarnel::makeModSlotParamId (3, "Amt"), "mod4Amt");
    // Slot 4 has no parameter in the layout, yet the helper still forms an id for it. Keeping the
    // slot within 0 .. 3 is up to the caller.
    EXPECT_EQ (zarnel::makeModSlotParamId (4, "Src"), "mod5Src"); // no range check
}

TEST_F (ParameterLayoutTest, SingleSpecsBecomeParametersByKind)
{
    using zarnel::fx::ParamKind;
    using zarnel::fx::ParamSpec;

    // Fills in a spec with the same id and names for all cases, so that a case states only its
    // kind and numbers. The centre defaults to 0, which matters only for kinds that read it.
    auto spec = [] (ParamKind kind, float minimum, float maximum, float defaultValue, float centre = 0.0f)
    {
        ParamSpec s;
        s.id = "testCtl";
        s.name = "Test Control";
        s.label = "Ctl";
        s.kind = kind;
        s.minValue = minimum;
        s.maxValue = maximum;
        s.defaultValue = defaultValue;
        s.skewCentre = centre;
        return s;
    };

    {
        // A plain control spans 0..1 whatever its spec says.
        auto p = zarnel::makeParameterForSpec (spec (ParamKind::Plain, 10.0f, 500.0f, 0.3f));
        ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p.get()), nullptr);
        EXPECT_EQ (p->getNormalisableRange().start, 0.0f);
        EXPECT_EQ (p->getNormalisableRange().end, 1.0f);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().interval, 0.001f);
        EXPECT_EQ (p->getNormalisableRange().skew, 1.0f);
        // The spec's label, Ctl, does not become the parameter's unit label; the kind decides
        // that, and a plain control has none.
        EXPECT_EQ (p->getLabel(), "");
        // Plain values are shown on a scale of 0 to 10, so 0.3 reads as 3.0.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 0), "3.0");
        // A parameter made outside a layout build can be automated, in line with the flag reading
        // true between builds.
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->paramID, "testCtl");
        EXPECT_EQ (p->getVersionHint(), 1);
    }
    {
        // An unknown kind code is treated as plain.
        auto p = zarnel::makeParameterForSpec (spec (static_cast<ParamKind> (99), 10.0f, 500.0f, 0.5f));
        ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p.get()), nullptr);
        EXPECT_EQ (p->getNormalisableRange().end, 1.0f);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 0), "5.0");
    }
    {
        auto s = spec (ParamKind::Choice, 0.0f, 2.0f, 1.9f);
        s.choices = { "A", "B", "C" };
        auto p = zarnel::makeParameterForSpec (s);
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p.get());
        ASSERT_NE (choice, nullptr);
        // The default of 1.9 selects index 1: the fraction is cut off, not rounded to 2.
        EXPECT_EQ (choice->getIndex(), 1);
        EXPECT_EQ (choice->choices, s.choices);
    }

    // The values on both sides of the threshold: 0.5 already switches on, 0.49 does not.
    const struct { float defaultValue; bool on; } toggles[] { { 0.5f, true }, { 0.49f, false }, { 1.0f, true }, { 0.0f, false } };

    for (const auto& t : toggles)
    {
        auto p = zarnel::makeParameterForSpec (spec (ParamKind::Toggle, 0.0f, 1.0f, t.defaultValue));
        auto* toggle = dynamic_cast<juce::AudioParameterBool*> (p.get());
        ASSERT_NE (toggle, nullptr);
        EXPECT_EQ (toggle->get(), t.on) << t.defaultValue;
    }

    // Rate: the centre is the smaller of 0.3 x maximum and 2, whatever the spec's centre.
    const struct { float maximum; double centre; } rates[] { { 20.0f, 2.0 }, { 5.0f, 1.5 }, { 10.0f, 2.0 } };

    for (const auto& r : rates)
    {
        // Passes 7 as the spec's centre, which must not show in the result. For the maxima 20, 5
        // and 10 the product with 0.3 is 6, 1.5 and 3, so the centres are 2, 1.5 and 2.
        auto p = zarnel::makeParameterForSpec (spec (ParamKind::Rate, 0.05f, r.maximum, 1.0f, 7.0f));
        EXPECT_NEAR (p->getNormalisableRange().skew, expectedSkew (0.05, r.maximum, r.centre), 1.0e-5) << r.maximum;
        EXPECT_EQ (p->getLabel(), "Hz");
    }

    {
        auto p = zarnel::makeParameterForSpec (spec (ParamKind::Hertz, 20.0f, 20000.0f, 1000.0f, 1000.0f));
        EXPECT_NEAR (p->getNormalisableRange().convertFrom0to1 (0.5f), 1000.0f, 0.1f);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 0), "1.00 kHz");
        // Typed text may use the k suffix: 2k is read as 2000 Hz, then normalised, and converted
        // back here for the comparison.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText ("2k")), 2000.0f, 0.01f);
    }
    {
        // A centre outside the range cannot place a mid point: the range stays linear
        // instead of getting an undefined skew.
        auto p = zarnel::makeParameterForSpec (spec (ParamKind::Milliseconds, 1.0f, 100.0f, 10.0f, 0.0f));
        // With a centre of 0 below the minimum of 1 the proportion would be -1 / 99, whose
        // logarithm does not exist, so a skew of exactly 1 is expected.
        EXPECT_EQ (p->getNormalisableRange().skew, 1.0f);
        // The default must come through the linear fallback unchanged.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), 10.0f);
    }
}
