// Tests of the metronome control bindings: key and MIDI rules, packing, descriptions and the
// shared settings file (in the test run's temporary home folder).

#include "core/Bindings.h"
#include "core/SettingsFolder.h"

#include <gtest/gtest.h>

namespace
{
using zarnel::controls::Bindings;
using zarnel::controls::MidiTrigger;

// Asks the class for its own options, so the tests look at the very file that Bindings reads and
// writes.
juce::File settingsFile()
{
    return Bindings::settingsOptions().getDefaultFile();
}

/** Each test starts without a settings file. */
class BindingsTest : public ::testing::Test
{
protected:
    // Bindings reads the file when constructed and saves on changes, so a file left behind would
    // carry one test's keys into the next.
    void SetUp() override { settingsFile().deleteFile(); }
    void TearDown() override { settingsFile().deleteFile(); }
};

juce::MidiMessage cc (int channel, int number, int value) { return juce::MidiMessage::controllerEvent (channel, number, value); }
juce::MidiMessage noteOn (int channel, int note, int velocity)
{
    // The cast picks the overload that takes a velocity of 0 to 127; the other one takes a float
    // from 0 to 1.
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

TEST_F (BindingsTest, SettingsFileLivesInTheApplicationDataFolder)
{
    const auto file = settingsFile();
    EXPECT_EQ (file.getFileName(), "Zarnel Controls.settings");
    EXPECT_EQ (file.getParentDirectory(), zarnel::settings::getAppDataFolder());
    EXPECT_EQ (file.getParentDirectory().getFullPathName(),
               juce::File ("~/.config/Zarnel").getFullPathName());
}

TEST_F (BindingsTest, WithoutAFileTheDefaultsHold)
{
    Bindings bindings;

    EXPECT_EQ (bindings.getKey (0).getKeyCode(), 'T');
    EXPECT_EQ (bindings.getKey (1).getKeyCode(), 'K');
    // These two defaults are compared by text character, as the key code of such a sign can differ
    // between keyboards.
    EXPECT_EQ (bindings.getKey (2).getTextCharacter(), '=');
    EXPECT_EQ (bindings.getKey (3).getTextCharacter(), '-');
    EXPECT_EQ (bindings.getMidiTrigger (1).type, 0);
    // Actions 0 to 3 have default keys; an index past them gives an empty key.
    EXPECT_EQ (Bindings::defaultKey (4).getKeyCode(), 0);
    EXPECT_FALSE (settingsFile().exists()) << "loading never writes";
}

TEST_F (BindingsTest, AKeyMovesFromTheActionThatHeldItAndTheFileSaysSo)
{
    Bindings bindings;
    bindings.setKey (2, juce::KeyPress ('T'));

    EXPECT_EQ (bindings.getKey (0).getKeyCode(), 0);
    EXPECT_EQ (bindings.getKey (2).getKeyCode(), 'T');

    // Opens the file separately while the first object is still alive, so the change must already
    // be on disk.
    juce::PropertiesFile file (Bindings::settingsOptions());
    // The empty entry has to exist. If it were missing, loading would give action 0 its default T
    // again, and two actions would share the key.
    ASSERT_TRUE (file.containsKey ("key0"));
    EXPECT_EQ (file.getValue ("key0"), "");

    Bindings reloaded;
    EXPECT_EQ (reloaded.getKey (0).getKeyCode(), 0);
    EXPECT_EQ (reloaded.getKey (2).getKeyCode(), 'T');
    EXPECT_EQ (reloaded.actionForKey (juce::KeyPress ('t')), 2);
}

TEST (BindingsKeysTest, MatchRules)
{
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys mouse (juce::ModifierKeys::leftButtonModifier);

    struct Case { juce::KeyPress a, b; bool match; const char* what; };
    // In the fourth row the key codes differ (61 against 65597) and the shared character '='
    // decides. Two empty keys must not match, or an empty key press would trigger an action
    // without a key.
    const Case cases[] = {
        { juce::KeyPress ('T'), juce::KeyPress ('t'), true, "letters compare without case" },
        { juce::KeyPress ('T'), juce::KeyPress ('T', ctrl, 0), false, "ctrl makes another key" },
        { juce::KeyPress ('T'), juce::KeyPress ('T', mouse, 0), true, "mouse buttons are ignored" },
        { juce::KeyPress ('=', {}, '='), juce::KeyPress (0x10000 + 61, {}, '='), true, "same text character" },
        { juce::KeyPress(), juce::KeyPress(), false, "no key never matches" },
        { juce::KeyPress ('A'), juce::KeyPress ('B'), false, "other letter" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Bindings::keysMatch (c.a, c.b), c.match) << c.what;
}

TEST (BindingsKeysTest, KeyTexts)
{
    EXPECT_EQ (Bindings::keyText (juce::KeyPress()), "None");
    EXPECT_EQ (Bindings::keyText (juce::KeyPress (juce::KeyPress::spaceKey)), "Space");
    EXPECT_EQ (Bindings::keyText (juce::KeyPress ('t')), juce::KeyPress ('t').getTextDescription().toUpperCase());
    // The short name is for the bare space bar; with a modifier the text has to say more.
    EXPECT_NE (Bindings::keyText (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)),
               "Space");
}

TEST_F (BindingsTest, ATriggerMovesFromTheActionThatHeldIt)
{
    Bindings bindings;
    // The fields are type, number and channel: type 1 is a controller, type 2 a note, and channel
    // 0 stands for any channel.
    bindings.setMidiTrigger (3, { 1, 64, 0 });
    bindings.setMidiTrigger (1, { 1, 64, 0 });

    EXPECT_EQ (bindings.getMidiTrigger (3).type, 0);
    EXPECT_EQ (bindings.getMidiTrigger (1).number, 64);
    EXPECT_EQ (bindings.actionForMidi (cc (3, 64, 100)), 1);

    Bindings reloaded;
    // Checks the stored form as well: 65536 for the type plus 64 for the number, with channel 0
    // adding nothing.
    EXPECT_EQ (reloaded.getMidiTrigger (1).pack(), (1 << 16) | 64);

    reloaded.resetToDefaults();
    EXPECT_EQ (reloaded.getMidiTrigger (1).type, 0);
    EXPECT_EQ (reloaded.getKey (0).getKeyCode(), 'T');
}

TEST_F (BindingsTest, MidiActionRules)
{
    Bindings bindings;
    bindings.setMidiTrigger (0, { 1, 64, 0 });
    bindings.setMidiTrigger (1, { 2, 60, 5 });

    // An action of -1 means that the message triggers nothing. Controllers count as pressed from
    // 64 upwards, the upper half of their range.
    struct Case { juce::MidiMessage message; int action; const char* what; };
    const Case cases[] = {
        { cc (1, 64, 63), -1, "controller below 64" },
        { cc (1, 64, 64), 0, "controller at 64" },
        { cc (16, 64, 127), 0, "any channel" },
        { noteOn (5, 60, 100), 1, "note on its channel" },
        { noteOn (6, 60, 100), -1, "note on another channel" },
        { noteOn (5, 60, 0), -1, "velocity 0 is a note-off" },
        { juce::MidiMessage::noteOff (5, 60), -1, "note-off" },
        { juce::MidiMessage::pitchWheel (1, 9000), -1, "pitch wheel" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bindings.actionForMidi (c.message), c.action) << c.what;
}

TEST (MidiTriggerTest, PackingAndClampedUnpacking)
{
    // 3 * 65536 + 2 * 256 + 17 = 197137. Type 3 is brought down to 2, while the channel and number
    // are in range and stay.
    const auto trigger = MidiTrigger::unpack (197137); // type 3, channel 2, number 17
    EXPECT_EQ (trigger.type, 2);
    EXPECT_EQ (trigger.channel, 2);
    EXPECT_EQ (trigger.number, 17);

    // The bytes are 127, 48 and 255, and all three exceed their limits, so they end at 2, 16 and
    // 127.
    const auto wild = MidiTrigger::unpack (0x7f30ff);
    EXPECT_EQ (wild.type, 2);
    EXPECT_EQ (wild.channel, 16);
    EXPECT_EQ (wild.number, 127);

    EXPECT_EQ ((MidiTrigger { 2, 60, 1 }).pack(), 2 * 65536 + 256 + 60);
}

TEST (MidiTriggerTest, DescriptionsAndLearning)
{
    // Octaves are counted so that note 60, middle C, is C3.
    EXPECT_EQ ((MidiTrigger { 2, 60, 1 }).describe(), "Note C3 (Ch 1)");
    EXPECT_EQ ((MidiTrigger { 1, 7, 0 }).describe(), "CC 7");
    // With type 0 the number and channel are ignored, so leftover values do not show.
    EXPECT_EQ ((MidiTrigger { 0, 5, 3 }).describe(), "None");

    // Learning drops the channel: the message came on channel 9, but the packed value holds 0
    // there, so the trigger answers on any channel.
    const auto learnedCc = MidiTrigger::fromMessage (cc (9, 20, 64));
    EXPECT_EQ (learnedCc.pack(), (1 << 16) | 20);
    // Learning uses the same limit of 64 as triggering, so letting go of a pedal is not learned.
    EXPECT_EQ (MidiTrigger::fromMessage (cc (9, 20, 63)).type, 0);
    EXPECT_EQ (MidiTrigger::fromMessage (noteOn (4, 61, 90)).pack(), (2 << 16) | 61);
    EXPECT_EQ (MidiTrigger::fromMessage (noteOn (4, 61, 0)).type, 0);

    EXPECT_TRUE ((MidiTrigger { 2, 61, 0 }).matches (noteOn (12, 61, 1)));
    EXPECT_FALSE ((MidiTrigger { 3, 61, 0 }).matches (noteOn (12, 61, 1))) << "only types 1 and 2 match";
}

TEST_F (BindingsTest, GarbageInTheFileFallsBackSafely)
{
    {
        // The inner scope closes this file object before Bindings loads, and saveIfNeeded() makes
        // sure the bad entries are on disk by then.
        juce::PropertiesFile file (Bindings::settingsOptions());
        file.setValue ("key1", "%%%not a key");
        file.setValue ("midi2", "banana");
        file.setValue ("midi3", 0x7fffffff);
        file.saveIfNeeded();
    }

    Bindings bindings;
    // Text without digits reads as the number 0, which unpacks to type 0, no trigger.
    EXPECT_EQ (bindings.getMidiTrigger (2).type, 0);
    // In 0x7fffffff all the packed fields are far too large, so the limits hold only if loading
    // clamps them.
    EXPECT_LE (bindings.getMidiTrigger (3).type, 2);
    EXPECT_LE (bindings.getMidiTrigger (3).channel, 16);
    EXPECT_EQ (bindings.getKey (0).getKeyCode(), 'T') << "untouched entries keep their defaults";
}

TEST_F (BindingsTest, SharedInstanceLivesWithItsOwners)
{
    auto first = Bindings::getShared();
    auto second = Bindings::getShared();
    EXPECT_EQ (first.get(), second.get());

    first->setKey (1, juce::KeyPress ('Q'));
    // Both owners must let go. While one still held the instance, getShared() would return the
    // same object and the last check would not reach the file.
    first.reset();
    second.reset();

    auto fresh = Bindings::getShared();
    EXPECT_EQ (fresh->getKey (1).getKeyCode(), 'Q') << "a new instance reads the file again";
}

} // namespace
