// Tests of the factory presets and the host's programs: the preset table, applying every preset
// over a changed sound, the chain each preset stores, the programs of the amp designer and of
// every single-product build, and what a program change leaves alone.

#include "core/EffectCatalogue.h"
#include "core/FactoryPresets.h"
#include "core/ModTargets.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/ImpulseResponseFile.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{

using Processor = StrovaneAudioProcessor;

/** The presets as the program list shows them, with the chain each one stores: its own chain
    text, or the one its switched-on effects give in catalogue order. */
struct ExpectedPreset
{
    const char* name;
    const char* category;
    const char* chain;
    // True means the preset's own chain text must equal the chain column. False means its stored
    // text must be empty, and the chain column then holds what the switched-on effects are
    // expected to give once the program is applied.
    bool ownChain;
};

// A row's position is its program index, and tests below pick programs by number: 1 is Glass
// Clean, 3 Plexi Crunch, 5 Modern High Gain, 7 Auto Wah Funk, 13 Octave Fuzz Lead and 21 Jazz
// Combo. Inserting or moving a row shifts those numbers, so new presets are simplest to add at the
// end, in step with the factory table.
const ExpectedPreset expectedPresets[] = {
    { "Init", "", "amp", true },
    { "Glass Clean", "Clean", "amp,reverb", false },
    { "Chime Boost", "Crunch", "amp", false },
    { "Plexi Crunch", "Crunch", "amp", false },
    { "Hot Lead", "Lead", "amp,delay,reverb", false },
    { "Modern High Gain", "High Gain", "amp", false },
    { "Tight Djent", "High Gain", "amp", false },
    { "Auto Wah Funk", "Effects", "comp,amp,delay,reverb", true },
    { "Synth Sweep Lead", "Lead", "amp,delay,reverb", false },
    { "Surf Tremolo", "Effects", "amp,trem,reverb", true },
    { "Glitch S&H", "Effects", "amp,delay", false },
    { "Ambient Wash", "Ambient", "amp,delay,reverb", false },
    { "Vibe Blues", "Crunch", "od,vibe,amp,reverb", true },
    { "Octave Fuzz Lead", "Lead", "octave,fuzz,amp,delay,reverb", true },
    { "Shimmer Swells", "Ambient", "swell,amp,chorus,delay,reverb", true },
    { "Whammy Sweep", "Effects", "harm,amp,delay", true },
    { "Stutter Crush", "Effects", "amp,glitch,crush,delay", true },
    { "Frozen Drone", "Ambient", "amp,freeze,reverb", true },
    { "Barber Pole", "Effects", "amp,ring,reverb", true },
    { "Worn Cassette", "Effects", "amp,lofi,reverb", true },
    { "Spank Clean", "Clean", "comp,amp,reverb", true },
    { "Jazz Combo", "Clean", "amp,reverb", true },
    { "Country Slap", "Clean", "comp,amp,delay,reverb", true },
    { "Texas Blues", "Crunch", "od,amp,reverb", true },
    { "Classic Rhythm", "Crunch", "amp", true },
    { "Singing Lead", "Lead", "amp,delay,reverb", false },
    { "Modern Solo", "Lead", "amp,delay,reverb", false },
    { "Fusion Lead", "Lead", "amp,chorus,delay", true },
    { "Brown Channel", "High Gain", "amp", true },
    { "Chug Rhythm", "High Gain", "amp", true },
    { "Plate Bloom", "Ambient", "amp,chorus,delay,reverb", true },
};

// Counted from the table, so a new row extends the loops and the parameterised suite by itself.
// The cast to int lets it be compared with program indices, which may be negative.
constexpr int numExpectedPresets = (int) (sizeof (expectedPresets) / sizeof (expectedPresets[0]));

//==============================================================================
// Helpers.

juce::RangedAudioParameter& parameterFor (Processor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    static juce::AudioParameterFloat missing ("missing", "missing", 0.0f, 1.0f, 0.0f);
    return parameter != nullptr ? *parameter : missing;
}

float valueOf (Processor& processor, const juce::String& id)
{
    auto* raw = processor.parameters.getRawParameterValue (id);
    EXPECT_NE (raw, nullptr) << id;
    // A missing parameter yields NaN, which compares unequal to everything, so the caller's
    // EXPECT_EQ or EXPECT_NEAR fails as well instead of passing on a made-up number.
    return raw != nullptr ? raw->load() : std::nanf ("");
}

/** Moves every parameter away from its default, so that a preset's reset is visible. */
void scrambleEveryParameter (Processor& processor)
{
    // Values here are normalised to 0..1. A default of 0.2 goes to 0.9 and one of 0.5 goes to 0.1,
    // so the value requested is at least 0.4 away from the default. A switch flips: off becomes
    // 0.9, which reads as on, and on becomes 0.1, which reads as off.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue() < 0.5f ? 0.9f : 0.1f);

    // Neither this chain nor the name set below occurs in the expected table, so a program that
    // failed to replace one of them would show up.
    processor.setFxChain (zarnel::fx::parseChainOrder ("fuzz,amp,chorus"));
    processor.parameters.state.setProperty ("presetName", "Scrambled", nullptr);
}

/** The state as text: parameters, chain, name and impulse-response path together. */
juce::String stateText (Processor& processor)
{
    // copyState brings the tree up to date with the current parameter values before copying it, so
    // comparing two of these texts also catches a change to a single parameter.
    return processor.parameters.copyState().toXmlString();
}

/** The raw value a parameter ends up with when it is set to a value in its own units. */
float storedValue (juce::RangedAudioParameter& parameter, float value)
{
    // The round trip applies the range's limits and step. With a range of 0 to 10 in steps of 1, a
    // listed 2.4 is held as 2, and comparing against 2.4 itself would fail.
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
}

// The reference points into the shared preset list, so it stays valid after the return. If the
// name is unknown the failure is recorded and the first preset is handed back, which lets the
// calling test run on.
const zarnel::FactoryPreset& presetNamed (const juce::String& name)
{
    for (const auto& preset : zarnel::getFactoryPresets())
        if (preset.name == name)
            return preset;

    ADD_FAILURE() << "no preset " << name;
    return zarnel::getFactoryPresets().front();
}

// The builds with a single program. "strovane" and "hub" are left out because they carry the full
// preset list and have their own test.
const char* const singleProductIds[] = {
    "comp", "crush", "roruz", "eq", "lofi", "phaser", "delay", "swell", "talk", "chorus", "harm", "od", "octave",
    "flanger", "reverb", "transpose", "eq3", "wah", "glitch", "ring", "peq", "trem", "freeze", "fuzz", "vibe"
};

//==============================================================================
// The table.

TEST (FactoryPresetTableTest, NamesCategoriesAndChainsInProgramOrder)
{
    const auto& presets = zarnel::getFactoryPresets();
    // ASSERT rather than EXPECT: the loop below indexes the factory table up to this count and
    // would read past the end of a shorter one.
    ASSERT_EQ ((int) presets.size(), numExpectedPresets);
    EXPECT_EQ (&presets, &zarnel::getFactoryPresets()); // built once

    for (int i = 0; i < numExpectedPresets; ++i)
    {
        const auto& expected = expectedPresets[i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (presets[(size_t) i].name, expected.name);
        EXPECT_EQ (presets[(size_t) i].category, expected.category);
        // A derived chain is not stored in the table. "Glass Clean" must have empty text here,
        // although applying it gives "amp,reverb".
        EXPECT_EQ (presets[(size_t) i].chain, expected.ownChain ? juce::String (expected.chain) : juce::String());
        EXPECT_FALSE (presets[(size_t) i].values.empty());
    }
}

TEST (FactoryPresetTableTest, EveryValueNamesAParameterAndLiesInItsRange)
{
    // Declared before the processor, so the product is set while the processor is constructed and
    // is released only after the processor is destroyed. The other tests keep the same order.
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;

    for (const auto& preset : zarnel::getFactoryPresets())
    {
        for (const auto& value : preset.values)
        {
            auto* parameter = processor.parameters.getParameter (value.id);
            ASSERT_NE (parameter, nullptr) << preset.name << ": " << value.id;

            // Preset values are in the parameter's own units, not 0..1, so they are checked
            // against the range's real ends, both inclusive.
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value.value, range.start) << preset.name << ": " << value.id;
            EXPECT_LE (value.value, range.end) << preset.name << ": " << value.id;
        }
    }
}

TEST (FactoryPresetTableTest, ModulationTargetsAreLookedUpByParameterId)
{
    // The target index comes back as a float because presets store it as the value of a parameter
    // such as mod1Dst. An unknown id gives 0, which is why the loop below starts at 1.
    EXPECT_EQ (zarnel::findModTarget ("filterCutoff"), 3.0f);
    EXPECT_EQ (zarnel::findModTarget ("cabBright"), 11.0f);
    EXPECT_EQ (zarnel::findModTarget ("harmBend"), 21.0f);
    EXPECT_EQ (zarnel::findModTarget ("noSuchParameter"), 0.0f);

    // Each target's own id finds it (the first of equal ids).
    for (int index = 1; index < zarnel::numModTargets; ++index)
    {
        const juce::String id (zarnel::modTargets[index].paramId);
        // Less-or-equal, since two targets may share an id. If indices 4 and 9 had the same one,
        // both lookups would give 4, which is right for 4 and still accepted for 9.
        if (id.isNotEmpty())
            EXPECT_LE (zarnel::findModTarget (id), (float) index) << id;
    }

    // Without this flag the test would pass unnoticed if the preset stopped listing mod1Dst,
    // because the check inside the loop would never run.
    bool found = false;
    for (const auto& value : presetNamed ("Whammy Sweep").values)
    {
        if (value.id == "mod1Dst")
        {
            EXPECT_EQ (value.value, 21.0f);
            found = true;
        }
    }
    EXPECT_TRUE (found);
}

TEST (FactoryPresetTableTest, DerivedChainTakesSwitchedOnEffectsInCatalogueOrder)
{
    using Values = std::vector<zarnel::FactoryPreset::Value>;

    struct Case
    {
        const char* what;
        Values values;
        const char* chain;
    };

    // The limit for "on" is 0.5 inclusive: 0.49 leaves the reverb out, 0.5 puts the chorus in. For
    // a repeated id the derived chain goes by the first value, whereas applying a preset leaves
    // the last one in the parameter. The octaver is recognised by "octOn", so an enable id can't
    // be built from the effect's id plus "On".
    const Case cases[] = {
        { "nothing on", {}, "amp" },
        { "only amp settings", { { "drive", 0.9f }, { "gateOn", 1.0f }, { "boostOn", 1.0f } }, "amp" },
        { "pre and post, listed backwards",
          { { "reverbOn", 1.0f }, { "delayOn", 1.0f }, { "fuzzOn", 1.0f }, { "compOn", 1.0f } },
          "comp,fuzz,amp,delay,reverb" },
        { "switched off or below half", { { "delayOn", 0.0f }, { "reverbOn", 0.49f }, { "chorusOn", 0.5f } }, "amp,chorus" },
        { "the first value of an id counts", { { "delayOn", 0.0f }, { "delayOn", 1.0f } }, "amp" },
        { "the gate never stands in the chain", { { "roruzOn", 1.0f }, { "tremOn", 1.0f } }, "amp,trem" },
        { "the octaver's enable id", { { "octOn", 1.0f }, { "octaveOn", 0.0f } }, "octave,amp" },
        { "unknown ids", { { "nonsenseOn", 1.0f } }, "amp" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zarnel::defaultChainForPreset (c.values), juce::String (c.chain)) << c.what;

    // Independently of the texts above: the chain of every switched-on in-chain entry puts the
    // pre-amp ones before the amp, each side in catalogue order.
    Values all;
    juce::StringArray pre, post;
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
    {
        // Entries that never stand in the chain are switched on too, so the comparison also proves
        // that they are left out of the result.
        all.push_back ({ entry.enableParamId, 1.0f });
        if (entry.inChain)
            (entry.preAmp ? pre : post).add (entry.id);
    }
    pre.add ("amp");
    pre.addArray (post);
    EXPECT_EQ (zarnel::defaultChainForPreset (all), pre.joinIntoString (","));
}

//==============================================================================
// Applying the presets.

class FactoryProgramTest : public ::testing::TestWithParam<int>
{
protected:
    // As a fixture member it is built before the test body and destroyed after it, so it encloses
    // the processor created there.
    zarnel::test::ScopedBuildProduct build { "strovane" };
};

TEST_P (FactoryProgramTest, AppliesOverAChangedSoundWithItsChain)
{
    const int index = GetParam();
    const auto& preset = zarnel::getFactoryPresets()[(size_t) index];
    const auto& expected = expectedPresets[index];

    Processor processor;
    scrambleEveryParameter (processor);
    // Written straight into the state as text, with nothing loaded, so the test only has to see
    // that the path survives the program change.
    processor.parameters.state.setProperty ("irPath", "/nonexistent/zarnel/cab.wav", nullptr);
    const int versionBefore = processor.chainVersion.load();

    processor.setCurrentProgram (index);

    EXPECT_EQ (processor.getCurrentProgram(), index);
    EXPECT_EQ (processor.getPresetName(), juce::String (expected.name));
    EXPECT_EQ (processor.parameters.state.getProperty ("fxChain").toString(), juce::String (expected.chain));
    // The chain exists twice, as text in the state and as the order the engine uses. They can
    // differ, as the last test shows, so both are checked.
    EXPECT_EQ (processor.getFxChain(), zarnel::fx::parseChainOrder (expected.chain));
    // Exactly one step: a program change must publish the new chain, and must not do so more than
    // once.
    EXPECT_EQ (processor.chainVersion.load(), versionBefore + 1);

    // A program brings no impulse response and drops none.
    EXPECT_EQ (processor.parameters.state.getProperty ("irPath").toString(), "/nonexistent/zarnel/cab.wav");

    // The last value of an id wins; every parameter the preset does not list is back at its default.
    std::map<juce::String, float> listed;
    for (const auto& value : preset.values)
        listed[value.id] = value.value;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        const auto found = listed.find (id);
        const float expectedValue = found != listed.end() ? storedValue (*ranged, found->second)
                                                          : ranged->convertFrom0to1 (ranged->getDefaultValue());
        // The tolerance grows with the value, as float rounding does: 0.0001 around 0, about 0.1
        // around 1000.
        EXPECT_NEAR (valueOf (processor, id), expectedValue, 1.0e-4f * (1.0f + std::abs (expectedValue)))
            << expected.name << ": " << id;
    }
}

std::string presetTestName (const ::testing::TestParamInfo<int>& info)
{
    // GoogleTest accepts only letters, digits and underscores here, and names must be unique
    // within the suite. "Glitch S&H" becomes "GlitchSH", so two presets differing only in spaces
    // or punctuation would collide.
    auto name = juce::String (expectedPresets[info.param].name).retainCharacters (
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    return name.toStdString();
}

// Range excludes its end, so the indices run from 0 to the last row of the expected table.
INSTANTIATE_TEST_SUITE_P (EveryPreset, FactoryProgramTest, ::testing::Range (0, numExpectedPresets), presetTestName);

TEST (FactoryProgramsTest, ProgramListOfTheAmpDesignerAndTheStandalone)
{
    for (const char* id : { "strovane", "hub" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;

        ASSERT_EQ (processor.getNumPrograms(), numExpectedPresets);
        EXPECT_EQ (processor.getCurrentProgram(), 0);

        for (int i = 0; i < numExpectedPresets; ++i)
            EXPECT_EQ (processor.getProgramName (i), juce::String (expectedPresets[i].name));

        // The count itself is the first index past the end; there and below zero the name is
        // empty.
        EXPECT_EQ (processor.getProgramName (numExpectedPresets), juce::String());
        EXPECT_EQ (processor.getProgramName (-1), juce::String());

        // Names are fixed.
        processor.changeProgramName (3, "Renamed");
        EXPECT_EQ (processor.getProgramName (3), "Plexi Crunch");
    }
}

TEST (FactoryProgramsTest, ProgramsOutOfRangeChangeNothing)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    // Program 5 rather than 0, so that falling back to the first program would be noticed. The
    // scramble afterwards makes the sound differ from preset 5, so applying that one again would
    // show as well.
    processor.setCurrentProgram (5);
    scrambleEveryParameter (processor);

    const auto before = stateText (processor);
    const int versionBefore = processor.chainVersion.load();

    for (int index : { -1, numExpectedPresets, numExpectedPresets + 100, std::numeric_limits<int>::min() })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 5) << index;
    }

    EXPECT_EQ (stateText (processor), before);
    EXPECT_EQ (processor.chainVersion.load(), versionBefore);
}

TEST (FactoryProgramsTest, SingleProductBuildsHaveOneProgramNamedAfterTheBuild)
{
    for (const char* id : singleProductIds)
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;

        EXPECT_EQ (processor.getNumPrograms(), 1);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (0), juce::String (zarnel::test::displayNameForProduct (id)));
        EXPECT_EQ (processor.getProgramName (1), juce::String());
        EXPECT_EQ (processor.getProgramName (-1), juce::String());

        // Choosing a program never applies an amp design here.
        auto& mix = parameterFor (processor, "master");
        // Moves the sound off its fresh state, so that a program change that reset parameters
        // would alter the text compared below.
        mix.setValueNotifyingHost (0.2f);
        const auto before = stateText (processor);
        const int versionBefore = processor.chainVersion.load();

        // Only 0 is a program of these builds. In the full list 1 and 4 are real presets, so a
        // build that wrongly reached the factory table would change its sound here.
        for (int index : { 0, 1, 4 })
            processor.setCurrentProgram (index);

        EXPECT_EQ (stateText (processor), before);
        EXPECT_EQ (processor.chainVersion.load(), versionBefore);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }
}

/** Counts the parameter changes that reach the host. */
struct HostListener : juce::AudioProcessorListener
{
    // Parameter changes are reported during the call that makes them, so a plain counter is
    // complete once setCurrentProgram returns.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

TEST (FactoryProgramsTest, ChangesReachTheHostAndClearTheFlatTrack)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;

    HostListener listener;
    processor.addListener (&listener);
    processor.setCurrentProgram (13);
    // The listener was declared after the processor and is destroyed before it, so it has to be
    // removed or the processor would keep a dangling pointer.
    processor.removeListener (&listener);

    // Every parameter is set once to its default and once per listed value.
    EXPECT_GE (listener.changes, processor.getParameters().size());

    // A program chosen while the Flat Track is edited makes it a sound of its own.
    processor.setEditTarget (1);
    processor.resetTrackToFlat();
    // Makes sure the flag was set to begin with; otherwise finding it cleared after the program
    // change would prove nothing.
    ASSERT_TRUE (processor.trackIsFlat.load());
    processor.setCurrentProgram (1);
    EXPECT_FALSE (processor.trackIsFlat.load());
    EXPECT_EQ (processor.getPresetName(), "Glass Clean");

    // The live sound waiting aside is not touched.
    processor.setEditTarget (0);
    // Going back to target 0 brings the name of program 13 back, so "Glass Clean" went to the
    // track alone.
    EXPECT_EQ (processor.getPresetName(), "Octave Fuzz Lead");
}

TEST (FactoryProgramsTest, ProgramsKeepALoadedImpulseResponse)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;

    // The test runner's temporary home folder.
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getNonexistentChildFile ("zarnel-program-ir", ".wav");
    ASSERT_TRUE (zarnel::test::writeImpulseResponseFile (file));

    ASSERT_TRUE (processor.loadUserIr (file));
    const auto name = processor.getUserIrName();
    processor.setCurrentProgram (21);

    EXPECT_EQ (processor.getUserIrName(), name);
    EXPECT_EQ (processor.parameters.state.getProperty ("irPath").toString(), file.getFullPathName());
    // An empty missing path shows that the program change did not leave the loaded file marked as
    // not found.
    EXPECT_EQ (processor.getMissingIrPath(), juce::String());
    file.deleteFile();
}

TEST (FactoryProgramsTest, ApplyingAPresetDirectlyWritesOnlyTheChainText)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    scrambleEveryParameter (processor);
    const auto chainBefore = processor.getFxChain();

    // Bypasses setCurrentProgram. This call sets the parameters and the chain text, while the
    // preset name and the engine's order are left to the caller.
    zarnel::applyFactoryPreset (processor.parameters, presetNamed ("Glass Clean"));

    EXPECT_EQ (processor.parameters.state.getProperty ("fxChain").toString(), "amp,reverb");
    EXPECT_EQ (processor.getPresetName(), "Scrambled");
    EXPECT_EQ (processor.getFxChain(), chainBefore); // the engine's order follows only when applied
    EXPECT_EQ (valueOf (processor, "reverbOn"), 1.0f);
    EXPECT_EQ (valueOf (processor, "fuzzOn"), 0.0f);

    // After "Auto Wah Funk" the first slot moves the amp filter's cutoff from the envelope.
    processor.setCurrentProgram (7);
    EXPECT_EQ (valueOf (processor, "mod1Src"), 3.0f);
    EXPECT_EQ (valueOf (processor, "mod1Dst"), 3.0f);
    // Ties the bare 3 above to its meaning: if the target table were reordered, this line would
    // fail even though the stored number still matched.
    EXPECT_STREQ (zarnel::modTargets[3].paramId, "filterCutoff");
}

} // namespace
