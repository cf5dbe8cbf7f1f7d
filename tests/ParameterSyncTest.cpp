// After any replacement of the edited sound the parameters hold exactly the stored values (a
// switch left at 0.19 reads 0 again, not 0.19), and a restore that changes nothing tells the host
// of nothing. A program sets every parameter, exactly.

#include "core/FactoryPresets.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
using Processor = StrovaneAudioProcessor;

std::vector<juce::RangedAudioParameter*> switchesOf (Processor& processor)
{
    std::vector<juce::RangedAudioParameter*> switches;
    for (auto* parameter : processor.getParameters())
        if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (parameter))
            switches.push_back (toggle);
    return switches;
}

/** Every switch set exactly: on for every third one, off for the others. */
void setExactSwitches (Processor& processor)
{
    int index = 0;
    for (auto* toggle : switchesOf (processor))
        toggle->setValueNotifyingHost (index++ % 3 == 0 ? 1.0f : 0.0f);
}

/** Every switch moved off its step but kept on the same side of 0.5, so that it still means
    what it meant: the value-tree state sees no change to make. */
void blurSwitches (Processor& processor)
{
    for (auto* toggle : switchesOf (processor))
        toggle->setValueNotifyingHost (toggle->getValue() >= 0.5f ? 0.81f : 0.19f);
}

/** Counts the parameter changes the processor announces to its host. */
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

struct Replacement
{
    const char* name;
    // Keeps what is to be put back, while the switches hold the exact values.
    std::function<void (Processor&)> keep;
    // Puts it back.
    std::function<void (Processor&)> restore;
};

juce::MemoryBlock keptState;
juce::ValueTree keptSound;

juce::File presetFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("sync-test.gwpreset");
}

const Replacement replacements[] = {
    { "host state",
      [] (Processor& p) { keptState.reset(); p.getStateInformation (keptState); },
      [] (Processor& p) { p.setStateInformation (keptState.getData(), (int) keptState.getSize()); } },
    { "preset file",
      [] (Processor& p) { ASSERT_TRUE (p.savePresetFile (presetFile())); },
      [] (Processor& p) { ASSERT_TRUE (p.loadPresetFile (presetFile())); } },
    { "edit target swap",
      // The live sound waits while the track (a copy of it) is edited, then comes back.
      [] (Processor& p) { p.setEditTarget (1); },
      [] (Processor& p) { p.setEditTarget (0); } },
    { "track settings while the track is edited",
      [] (Processor& p) { keptSound = p.parameters.copyState(); p.setEditTarget (1); },
      [] (Processor& p) { p.setTrackSettings (keptSound); } },
};

void PrintTo (const Replacement& replacement, std::ostream* os)
{
    *os << replacement.name;
}

class ParameterSyncTest : public ::testing::TestWithParam<Replacement>
{
protected:
    zarnel::test::ScopedBuildProduct build { "strovane" };
};

TEST_P (ParameterSyncTest, SwitchesHoldExactlyTheRestoredValues)
{
    Processor processor;
    ASSERT_FALSE (switchesOf (processor).empty());

    setExactSwitches (processor);
    std::vector<float> expected;
    for (auto* toggle : switchesOf (processor))
        expected.push_back (toggle->getValue());

    GetParam().keep (processor);
    blurSwitches (processor);
    GetParam().restore (processor);

    const auto switches = switchesOf (processor);
    for (size_t i = 0; i < switches.size(); ++i)
        EXPECT_EQ (switches[i]->getValue(), expected[i]) << switches[i]->getParameterID();

    // The same sound put back once more changes nothing, so nothing is announced.
    GetParam().keep (processor);
    ChangeCounter counter;
    processor.addListener (&counter);
    GetParam().restore (processor);
    processor.removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);
}

INSTANTIATE_TEST_SUITE_P (Replacements, ParameterSyncTest, ::testing::ValuesIn (replacements),
                          [] (const auto& info) {
                              auto name = juce::String (info.param.name).removeCharacters (" ");
                              return name.toStdString();
                          });

TEST (ProgramSyncTest, AProgramSetsEverySwitchExactly)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    const auto& presets = zarnel::getFactoryPresets();

    for (int program : { 1, 5, 7 })
    {
        blurSwitches (processor);
        processor.setCurrentProgram (program);

        // The preset's own value where it lists the switch, its default otherwise.
        for (auto* toggle : switchesOf (processor))
        {
            auto expected = toggle->getDefaultValue();
            for (const auto& value : presets[(size_t) program].values)
                if (toggle->getParameterID() == value.id)
                    expected = value.value >= 0.5f ? 1.0f : 0.0f;

            EXPECT_EQ (toggle->getValue(), expected) << presets[(size_t) program].name << " " << toggle->getParameterID();
        }
    }
}
} // namespace
