// Tests of the processor's host state with its live and track sounds, metronome and tuner
// settings, the Flat Track, switching which sound is edited, and restoring damaged blobs.

#include "core/EffectCatalogue.h"
#include "core/ParameterLayout.h"
#include "core/StateIds.h"
#include "core/StrovaneAudioProcessor.h"
#include "core/UserPresets.h"
#include "tests/support/TestBuildIdentity.h"

#include "tests/support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{

using Processor = StrovaneAudioProcessor;

//==============================================================================
// Helpers.

using zarnel::test::setParameter;

// EXPECT is used because ASSERT cannot return from a function with a result. The NaN for an
// unknown id then fails the caller's comparison too, as NaN equals nothing.
float valueOf (const Processor& processor, const juce::String& id)
{
    auto* raw = processor.parameters.getRawParameterValue (id);
    EXPECT_NE (raw, nullptr) << id;
    return raw != nullptr ? raw->load() : std::numeric_limits<float>::quiet_NaN();
}

/** The "value" of a "PARAM" child of a sound tree, NaN when there is none. */
float treeValue (const juce::ValueTree& sound, const juce::String& id)
{
    // The scan looks at direct children, so the tree passed in must be the sound itself and not an
    // element that wraps it.
    for (auto child : sound)
        if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
            return (float) child.getProperty ("value");
    return std::numeric_limits<float>::quiet_NaN();
}

juce::String property (const juce::ValueTree& sound, const char* name)
{
    // A missing property reads as an empty string, so this cannot tell an absent name from an
    // empty one; expectFlatTrack uses hasProperty where that matters.
    return sound.getProperty (name).toString();
}

juce::MemoryBlock saveState (Processor& processor)
{
    // Tests compare these blocks byte by byte to show that nothing changed, which relies on equal
    // states being saved as equal bytes.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> stateXml (Processor& processor)
{
    // The result is null when the saved block does not unwrap, so callers check it before use.
    const auto block = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock toBlob (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Uses JUCE's own wrapper, so an edited document reaches the processor in the form a host
    // would hand back.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void restore (Processor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

/** Whether the processor keeps a track sound: its saved state then carries one. */
bool hasTrackSound (Processor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr && xml->getChildByName (zarnel::stateIds::trackSettings) != nullptr;
}

int catalogueIndex (const char* id)
{
    // In a chain -1 stands for the amp, so a negative index from a mistyped id would pass as the
    // amp's slot. The check reports it by name.
    const int index = zarnel::fx::findEffectIndex (id);
    EXPECT_GE (index, 0) << id;
    return index;
}

/** Two clearly different sounds: the live one in the parameter tree, the track one made by
    switching to the track and editing it. Ends with the given sound in edit. */
void makeTwoSounds (Processor& processor, int endTarget)
{
    // These edits go to whichever sound is in edit, so the processor must come in with the live
    // sound selected and without a track sound.
    setParameter (processor, "master", -20.0f);
    setParameter (processor, "drive", 0.9f);
    setParameter (processor, "fuzzOn", 1.0f);
    processor.setFxChain ({ catalogueIndex ("fuzz"), -1, catalogueIndex ("delay") });
    processor.parameters.state.setProperty ("presetName", "Live Lead", nullptr);
    // The file does not exist, so the processor reports the path through getMissingIrPath. That
    // lets the tests follow which sound's path is in force without an audio file.
    processor.parameters.state.setProperty ("irPath", "/nonexistent/zarnel/live.wav", nullptr);

    // The first switch gives the track a copy of the live sound. What is not edited below, such as
    // drive at 0.9, is therefore shared by both sounds, and fuzz has to be turned off explicitly.
    processor.setEditTarget (1);
    setParameter (processor, "master", -40.0f);
    setParameter (processor, "bass", 0.2f);
    setParameter (processor, "fuzzOn", 0.0f);
    setParameter (processor, "chorusOn", 1.0f);
    processor.setFxChain ({ -1, catalogueIndex ("chorus") });
    processor.parameters.state.setProperty ("presetName", "Track Clean", nullptr);
    processor.parameters.state.setProperty ("irPath", "/nonexistent/zarnel/track.wav", nullptr);

    // With 0 this swaps the live sound back into the parameter tree and keeps the track sound
    // aside; with 1 the track is already in edit and nothing happens.
    processor.setEditTarget (endTarget);
}

void expectLiveSound (Processor& processor)
{
    EXPECT_NEAR (valueOf (processor, "master"), -20.0f, 1.0e-3f);
    EXPECT_NEAR (valueOf (processor, "drive"), 0.9f, 1.0e-3f);
    // makeTwoSounds does not set bass on the live sound, so this is the default. A reading of 0.2
    // would mean the track's value had leaked into it.
    EXPECT_NEAR (valueOf (processor, "bass"), 0.5f, 1.0e-3f);
    EXPECT_EQ (valueOf (processor, "fuzzOn"), 1.0f);
    EXPECT_EQ (processor.getFxChain(),
               (zarnel::fx::ChainOrder { catalogueIndex ("fuzz"), -1, catalogueIndex ("delay") }));
    EXPECT_EQ (property (processor.parameters.state, "presetName"), "Live Lead");
    EXPECT_EQ (processor.getMissingIrPath(), "/nonexistent/zarnel/live.wav");
}

void expectTrackSound (Processor& processor)
{
    EXPECT_NEAR (valueOf (processor, "master"), -40.0f, 1.0e-3f);
    // The drive was set before the switch and reached the track with the copy.
    EXPECT_NEAR (valueOf (processor, "drive"), 0.9f, 1.0e-3f);
    EXPECT_NEAR (valueOf (processor, "bass"), 0.2f, 1.0e-3f);
    EXPECT_EQ (valueOf (processor, "fuzzOn"), 0.0f);
    EXPECT_EQ (valueOf (processor, "chorusOn"), 1.0f);
    EXPECT_EQ (processor.getFxChain(), (zarnel::fx::ChainOrder { -1, catalogueIndex ("chorus") }));
    EXPECT_EQ (property (processor.parameters.state, "presetName"), "Track Clean");
    EXPECT_EQ (processor.getMissingIrPath(), "/nonexistent/zarnel/track.wav");
}

//==============================================================================
// Metronome settings as plain values.

struct MetronomeValues
{
    // The order of the fields matters, as the constants below fill them by position.
    double bpm;
    int beats, noteValue, subdivision, sound;
    float level;
    bool accent, followHost;
    int countIn;
};

void store (zarnel::MetronomeSettings& settings, const MetronomeValues& v)
{
    // running is left out because it is not part of the saved state; tests that care about it set
    // it themselves.
    settings.bpm = v.bpm;
    settings.beats = v.beats;
    settings.noteValue = v.noteValue;
    settings.subdivision = v.subdivision;
    settings.sound = v.sound;
    settings.level = v.level;
    settings.accent = v.accent;
    settings.followHost = v.followHost;
    settings.countIn = v.countIn;
}

void expectMetronome (const zarnel::MetronomeSettings& s, const MetronomeValues& v)
{
    // The comparisons are exact, floats included, so a value has to come through the XML text
    // without losing precision.
    EXPECT_EQ (s.bpm.load(), v.bpm);
    EXPECT_EQ (s.beats.load(), v.beats);
    EXPECT_EQ (s.noteValue.load(), v.noteValue);
    EXPECT_EQ (s.subdivision.load(), v.subdivision);
    EXPECT_EQ (s.sound.load(), v.sound);
    EXPECT_EQ (s.level.load(), v.level);
    EXPECT_EQ (s.accent.load(), v.accent);
    EXPECT_EQ (s.followHost.load(), v.followHost);
    EXPECT_EQ (s.countIn.load(), v.countIn);
}

// What the source saves and what the target holds before a restore: neither is the default.
const MetronomeValues savedMetronome { 142.5, 3, 8, 1, 2, 0.4f, false, false, 2 };
// Differs from savedMetronome in every field, so a field that a restore skips is noticed in
// expectMetronome.
const MetronomeValues targetMetronome { 99.0, 7, 16, 2, 1, 0.25f, true, true, 1 };
// What a restore gives for attributes that are missing from the element, as opposed to a missing
// element, which leaves the settings alone.
const MetronomeValues defaultMetronome { 120.0, 4, 4, 0, 0, 0.7f, true, true, 0 };

//==============================================================================
// Round trips of both sounds.

class StateSoundsTest : public ::testing::TestWithParam<int>
{
protected:
    // A fixture member is constructed before the test body runs, so the product is in force for
    // both processors and is released after they are gone.
    zarnel::test::ScopedBuildProduct build { "strovane" };
};

TEST_P (StateSoundsTest, BothSoundsRoundTripWithTheLiveSoundInEdit)
{
    // The parameter is the sound in edit at the time of saving: 0 for live, 1 for track. The
    // checks are the same for both, as the saved document must not depend on it.
    Processor source;
    makeTwoSounds (source, GetParam());
    ASSERT_EQ (source.editTarget.load(), GetParam());

    // The root holds the live sound whichever is edited; its last children are the track,
    // the metronome and the tuner, in that order.
    const auto xml = stateXml (source);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Live Lead");
    EXPECT_EQ (xml->getStringAttribute ("fxChain"), "fuzz,amp,delay");
    const int n = xml->getNumChildElements();
    // The indices n - 3 to n - 1 are used below, and at least one PARAM has to come before them.
    ASSERT_GE (n, 4);
    EXPECT_EQ (xml->getChildElement (n - 3)->getTagName(), "TRACKSETTINGS");
    EXPECT_EQ (xml->getChildElement (n - 2)->getTagName(), "METRONOME");
    EXPECT_EQ (xml->getChildElement (n - 1)->getTagName(), "TUNER");
    for (int i = 0; i < n - 3; ++i)
        ASSERT_EQ (xml->getChildElement (i)->getTagName(), "PARAM") << i;

    // The track sound is a whole PARAMS tree of its own inside TRACKSETTINGS, with its own name,
    // chain and impulse response path.
    const auto* trackXml = xml->getChildElement (n - 3)->getFirstChildElement();
    ASSERT_NE (trackXml, nullptr);
    EXPECT_EQ (trackXml->getTagName(), "PARAMS");
    EXPECT_EQ (trackXml->getStringAttribute ("presetName"), "Track Clean");
    EXPECT_EQ (trackXml->getStringAttribute ("fxChain"), "amp,chorus");
    EXPECT_EQ (trackXml->getStringAttribute ("irPath"), "/nonexistent/zarnel/track.wav");

    // A prepared target that edits its own track sound gets the two saved sounds.
    Processor target;
    // Preparing is what creates the track processor; before it getTrackProcessor returns null.
    target.prepareToPlay (48000.0, 256);
    ASSERT_NE (target.getTrackProcessor(), nullptr);
    target.setEditTarget (1);
    // This -55 belongs to the target's own track sound. It must be gone after the restore, from
    // the tree as well as from the track processor.
    setParameter (target, "master", -55.0f);

    const auto blob = saveState (source);
    restore (target, blob);

    // A restore ends with the live sound in edit, although the target was editing its track and
    // the source may have been saved while doing the same.
    EXPECT_EQ (target.editTarget.load(), 0);
    ASSERT_TRUE (hasTrackSound (target));
    expectLiveSound (target);

    {
        SCOPED_TRACE ("track processor");
        expectTrackSound (*target.getTrackProcessor());
    }

    // With the live sound in edit, the track sound is reached in two ways: the processor that
    // renders it, checked above, and the tree that is saved, checked here.
    const auto track = target.getTrackSettings();
    EXPECT_NEAR (treeValue (track, "master"), -40.0f, 1.0e-3f);
    EXPECT_EQ (property (track, "fxChain"), "amp,chorus");
    EXPECT_EQ (property (track, "presetName"), "Track Clean");

    {
        SCOPED_TRACE ("track in edit");
        // Switching exchanges the two: the track sound moves into this processor's parameters, and
        // the live sound goes to the track processor so that it still sounds.
        target.setEditTarget (1);
        expectTrackSound (target);
        SCOPED_TRACE ("the track processor renders the live sound");
        expectLiveSound (*target.getTrackProcessor());
    }

    // Saving the restored processor, in either edit, gives the very same document.
    target.setEditTarget (0);
    // Byte equality covers what the single checks above leave out, such as the other parameters
    // and the order of children.
    const auto again = saveState (target);
    EXPECT_EQ (again, blob);
    target.setEditTarget (1);
    // The track is now in edit, so getStateInformation has to put the live sound back at the root
    // to get the same bytes.
    EXPECT_EQ (saveState (target), blob);
}

INSTANTIATE_TEST_SUITE_P (EditTargetAtSave, StateSoundsTest, ::testing::Values (0, 1),
                          [] (const ::testing::TestParamInfo<int>& info)
                          { return info.param == 0 ? std::string ("LiveEdited") : std::string ("TrackEdited"); });

TEST (StateTrackSettingsTest, OnlyAFirstParamsChildGivesATrackSound)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    Processor source;
    makeTwoSounds (source, 0);
    // This one document is the basis for all cases; they edit copies of it.
    const auto saved = stateXml (source);
    ASSERT_NE (saved, nullptr);

    struct Case
    {
        const char* what;
        // Changes a copy of the saved document in place. It gets the root as well, because
        // removing the whole element has to go through its parent.
        std::function<void (juce::XmlElement& root, juce::XmlElement& trackSettings)> edit;
        // Whether a track sound is left after the restore. Where it is false, the target must also
        // lose the one it had.
        bool givesTrack;
    };

    const Case cases[] = {
        { "unchanged", [] (juce::XmlElement&, juce::XmlElement&) {}, true },
        { "no TRACKSETTINGS", [] (juce::XmlElement& root, juce::XmlElement& t) { root.removeChildElement (&t, true); }, false },
        { "empty TRACKSETTINGS", [] (juce::XmlElement&, juce::XmlElement& t) { t.deleteAllChildElements(); }, false },
        { "first child renamed",
          [] (juce::XmlElement&, juce::XmlElement& t) { t.getFirstChildElement()->setTagName ("PRESET"); }, false },
        { "foreign first child before the sound",
          [] (juce::XmlElement&, juce::XmlElement& t) { t.insertChildElement (new juce::XmlElement ("OTHER"), 0); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A deep copy, so the damage of one case does not reach the next. The trackSettings
        // pointer belongs to this copy.
        auto xml = std::make_unique<juce::XmlElement> (*saved);
        auto* trackSettings = xml->getChildByName ("TRACKSETTINGS");
        ASSERT_NE (trackSettings, nullptr);
        // The case that removes TRACKSETTINGS deletes the element, so trackSettings must not be
        // used after this call.
        c.edit (*xml, *trackSettings);

        // The target already has a track sound of its own.
        Processor target;
        target.prepareToPlay (44100.0, 128);
        target.setEditTarget (1);
        setParameter (target, "master", -50.0f);
        target.setEditTarget (0);
        // Makes sure there is a track sound to lose. Otherwise a restore that merely ignored the
        // missing element would look the same as one that clears it.
        ASSERT_TRUE (hasTrackSound (target));

        restore (target, toBlob (*xml));
        EXPECT_EQ (hasTrackSound (target), c.givesTrack);
        // Damage to the track part does not stop the live sound from being restored.
        expectLiveSound (target);

        // Without a track sound the track processor renders the live sound.
        if (c.givesTrack)
            expectTrackSound (*target.getTrackProcessor());
        else
            expectLiveSound (*target.getTrackProcessor());

        // The live sound does not keep the element, so it is not saved twice.
        const auto resaved = stateXml (target);
        ASSERT_NE (resaved, nullptr);
        int trackElements = 0;
        // The iterator is used for counting alone. Two elements would mean that the restored live
        // tree had kept the original while saving added a new one.
        for (auto* child : resaved->getChildWithTagNameIterator ("TRACKSETTINGS"))
        {
            juce::ignoreUnused (child);
            ++trackElements;
        }
        EXPECT_EQ (trackElements, c.givesTrack ? 1 : 0);
    }
}

//==============================================================================
// Metronome and tuner.

TEST (StateMetronomeTest, AttributesRestoreWithTheirClampsAndDefaults)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    Processor source;
    store (source.metronomeSettings, savedMetronome);
    // Set to show that it is neither written, checked through hasAttribute below, nor switched on
    // in a target that restores this state.
    source.metronomeSettings.running = true;
    const auto saved = stateXml (source);
    ASSERT_NE (saved, nullptr);

    // Written as the table says: integers for the switches, doubles for tempo and level.
    const auto* written = saved->getChildByName ("METRONOME");
    ASSERT_NE (written, nullptr);
    // Nine attributes, one for each field of MetronomeValues. A setting added to the state has to
    // be added there and to this count.
    EXPECT_EQ (written->getNumAttributes(), 9);
    EXPECT_EQ (written->getStringAttribute ("accent"), "0");
    EXPECT_EQ (written->getStringAttribute ("beats"), "3");
    EXPECT_EQ (written->getDoubleAttribute ("bpm"), 142.5);
    // Narrowed to float before comparing, because 0.4f widened to double is not the double 0.4.
    EXPECT_EQ ((float) written->getDoubleAttribute ("level"), 0.4f);
    EXPECT_FALSE (written->hasAttribute ("running"));

    struct Case
    {
        const char* attribute; // nullptr: the element as saved
        const char* text;      // nullptr: the attribute removed
        // Gets a copy of savedMetronome and changes the field the case is about. The other eight
        // must come back as saved, so one bad attribute does not spoil its neighbours.
        std::function<void (MetronomeValues&)> expect;
    };

    // The cases fix these limits: bpm 30..300, beats 1..16, subdivision 0..3, sound 0..2, level
    // 0..1 and countIn 0..2. noteValue has none, so 3 and -7 come through as they are. Text that
    // is no finite number gives the default and not the nearest limit: "inf" for level becomes
    // 0.7, not 1.
    const Case cases[] = {
        { nullptr, nullptr, [] (MetronomeValues&) {} },
        { "bpm", "500", [] (MetronomeValues& v) { v.bpm = 300.0; } },
        { "bpm", "12", [] (MetronomeValues& v) { v.bpm = 30.0; } },
        { "bpm", "87.25", [] (MetronomeValues& v) { v.bpm = 87.25; } },
        { "bpm", nullptr, [] (MetronomeValues& v) { v.bpm = 120.0; } },
        { "bpm", "nan", [] (MetronomeValues& v) { v.bpm = 120.0; } },
        { "beats", "0", [] (MetronomeValues& v) { v.beats = 1; } },
        { "beats", "40", [] (MetronomeValues& v) { v.beats = 16; } },
        { "beats", nullptr, [] (MetronomeValues& v) { v.beats = 4; } },
        { "noteValue", "3", [] (MetronomeValues& v) { v.noteValue = 3; } },
        { "noteValue", "-7", [] (MetronomeValues& v) { v.noteValue = -7; } },
        { "noteValue", nullptr, [] (MetronomeValues& v) { v.noteValue = 4; } },
        { "subdivision", "7", [] (MetronomeValues& v) { v.subdivision = 3; } },
        { "subdivision", "-2", [] (MetronomeValues& v) { v.subdivision = 0; } },
        { "sound", "-1", [] (MetronomeValues& v) { v.sound = 0; } },
        { "sound", "5", [] (MetronomeValues& v) { v.sound = 2; } },
        { "level", "1.5", [] (MetronomeValues& v) { v.level = 1.0f; } },
        { "level", "-0.5", [] (MetronomeValues& v) { v.level = 0.0f; } },
        { "level", nullptr, [] (MetronomeValues& v) { v.level = 0.7f; } },
        { "level", "inf", [] (MetronomeValues& v) { v.level = 0.7f; } },
        { "accent", nullptr, [] (MetronomeValues& v) { v.accent = true; } },
        { "accent", "1", [] (MetronomeValues& v) { v.accent = true; } },
        { "followHost", nullptr, [] (MetronomeValues& v) { v.followHost = true; } },
        { "followHost", "1", [] (MetronomeValues& v) { v.followHost = true; } },
        { "countIn", "9", [] (MetronomeValues& v) { v.countIn = 2; } },
        { "countIn", "-1", [] (MetronomeValues& v) { v.countIn = 0; } },
        { "countIn", nullptr, [] (MetronomeValues& v) { v.countIn = 0; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.attribute != nullptr ? c.attribute : "as saved") + " = "
                      + (c.text != nullptr ? c.text : "(absent)"));
        juce::XmlElement xml (*saved);
        auto* metronome = xml.getChildByName ("METRONOME");
        ASSERT_NE (metronome, nullptr);

        if (c.attribute != nullptr)
        {
            if (c.text != nullptr)
                metronome->setAttribute (c.attribute, c.text);
            else
                metronome->removeAttribute (c.attribute);
        }

        Processor target;
        // The target starts from other values than those saved, so a restore that did nothing
        // would fail even the unchanged case.
        store (target.metronomeSettings, targetMetronome);
        restore (target, toBlob (xml));

        // A fresh copy for each case, as expect edits it in place.
        auto expected = savedMetronome;
        c.expect (expected);
        expectMetronome (target.metronomeSettings, expected);
        EXPECT_FALSE (target.metronomeSettings.running.load());
    }
}

TEST (StateMetronomeTest, EmptyElementGivesDefaultsAndNoElementKeepsTheSettings)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    Processor source;
    // The source's own metronome values play no part here, since both cases strip them from the
    // document.
    const auto saved = stateXml (source);
    ASSERT_NE (saved, nullptr);

    struct Case
    {
        const char* what;
        // True keeps the element and empties it; false removes it altogether. The first is a state
        // whose settings are at their defaults, the second a state that says nothing about the
        // metronome.
        bool keepElement;
        MetronomeValues expected;
    };

    const Case cases[] = {
        { "element without attributes", true, defaultMetronome },
        { "no element", false, targetMetronome },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::XmlElement xml (*saved);
        auto* metronome = xml.getChildByName ("METRONOME");
        ASSERT_NE (metronome, nullptr);
        if (c.keepElement)
            metronome->removeAllAttributes();
        else
            xml.removeChildElement (metronome, true);

        Processor target;
        store (target.metronomeSettings, targetMetronome);
        // Started beforehand, so the check at the end would notice a restore that stops the
        // metronome.
        target.metronomeSettings.running = true;
        restore (target, toBlob (xml));
        expectMetronome (target.metronomeSettings, c.expected);
        EXPECT_TRUE (target.metronomeSettings.running.load()) << "the running switch is not state";
    }
}

TEST (StateTunerTest, ReferencePitchRestoresWithinItsRange)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    Processor source;
    // A fraction that float and double both hold exactly, so the saved attribute can be compared
    // without a tolerance.
    source.tuner.setReferencePitch (442.5f);
    const auto saved = stateXml (source);
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (saved->getChildByName ("TUNER"), nullptr);
    EXPECT_EQ (saved->getChildByName ("TUNER")->getDoubleAttribute ("a4"), 442.5);

    struct Case
    {
        const char* text; // nullptr: attribute absent
        // False drops the whole TUNER element, in which case text is not looked at.
        bool keepElement;
        float expected;
    };

    // The target starts at 436 Hz.
    const Case cases[] = {
        { "442.5", true, 442.5f }, { "400", true, 430.0f }, { "460", true, 450.0f },
        { "431.75", true, 431.75f }, { nullptr, true, 440.0f }, { nullptr, false, 436.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text != nullptr ? c.text : "(absent)") + (c.keepElement ? "" : ", no element"));
        juce::XmlElement xml (*saved);
        auto* tuner = xml.getChildByName ("TUNER");
        ASSERT_NE (tuner, nullptr);
        if (! c.keepElement)
            xml.removeChildElement (tuner, true);
        else if (c.text != nullptr)
            tuner->setAttribute ("a4", c.text);
        else
            tuner->removeAttribute ("a4");

        Processor target;
        target.tuner.setReferencePitch (436.0f);
        restore (target, toBlob (xml));
        EXPECT_EQ (target.tuner.getReferencePitch(), c.expected);
    }
}

//==============================================================================
// Live and track sounds.

TEST (LiveTrackTest, SwitchingSwapsTheSoundsAndFeedsTheTrackProcessor)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    Processor processor;
    // Set before prepareToPlay, so the track processor checked below has to pick up a sound that
    // was there before it was created.
    setParameter (processor, "master", -20.0f);
    processor.setFxChain ({ -1, catalogueIndex ("reverb") });
    EXPECT_EQ (processor.getTrackProcessor(), nullptr);
    processor.prepareToPlay (48000.0, 256);
    auto* track = processor.getTrackProcessor();
    ASSERT_NE (track, nullptr);
    EXPECT_TRUE (track->isTrackProcessor);

    // A new processor has no track sound: the track processor renders the live sound, and the
    // track settings are the live sound.
    EXPECT_FALSE (hasTrackSound (processor));
    EXPECT_NEAR (valueOf (*track, "master"), -20.0f, 1.0e-3f);
    EXPECT_NEAR (treeValue (processor.getTrackSettings(), "master"), -20.0f, 1.0e-3f);

    // The first switch gives the track a copy of the live sound.
    processor.setEditTarget (1);
    EXPECT_EQ (processor.editTarget.load(), 1);
    // The switch changes which sound the parameters stand for, but as the track is a copy, the
    // values look the same on both sides.
    EXPECT_NEAR (valueOf (processor, "master"), -20.0f, 1.0e-3f);
    EXPECT_EQ (processor.getFxChain(), (zarnel::fx::ChainOrder { -1, catalogueIndex ("reverb") }));
    EXPECT_NEAR (valueOf (*track, "master"), -20.0f, 1.0e-3f);

    // Editing the track leaves the live sound, which the track processor now renders.
    setParameter (processor, "master", -35.0f);
    // A chain of -1 alone is the amp without effects, which tells the track's chain from the live
    // one with reverb.
    processor.setFxChain ({ -1 });
    EXPECT_NEAR (valueOf (*track, "master"), -20.0f, 1.0e-3f);
    // While the track is in edit, its settings are read from this processor's own parameters, so
    // an edit shows at once.
    EXPECT_NEAR (treeValue (processor.getTrackSettings(), "master"), -35.0f, 1.0e-3f);

    processor.setEditTarget (0);
    EXPECT_NEAR (valueOf (processor, "master"), -20.0f, 1.0e-3f);
    EXPECT_EQ (processor.getFxChain(), (zarnel::fx::ChainOrder { -1, catalogueIndex ("reverb") }));
    // The track processor has changed roles: it rendered the live sound at -20 a moment ago and
    // now has the track's -35.
    EXPECT_NEAR (valueOf (*track, "master"), -35.0f, 1.0e-3f);
    EXPECT_EQ (track->getFxChain(), (zarnel::fx::ChainOrder { -1 }));
    EXPECT_NEAR (treeValue (processor.getTrackSettings(), "master"), -35.0f, 1.0e-3f);

    // The current target again, or one that names no sound, touches nothing.
    const int trackVersion = track->chainVersion.load();
    const int ownVersion = processor.chainVersion.load();
    for (int target : { 0, 2, -1 })
    {
        processor.setEditTarget (target);
        EXPECT_EQ (processor.editTarget.load(), 0) << target;
    }
    EXPECT_EQ (track->chainVersion.load(), trackVersion);
    EXPECT_EQ (processor.chainVersion.load(), ownVersion);

    // A track processor applying a tree does not hand it on: it has no track processor.
    track->applyStateTree (processor.getTrackSettings());
    EXPECT_EQ (track->getTrackProcessor(), nullptr);
}

TEST (LiveTrackTest, CopyAndSetTrackSettings)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    for (int target : { 0, 1 })
    {
        SCOPED_TRACE ("edit target " + juce::String (target));
        Processor processor;
        processor.prepareToPlay (44100.0, 128);
        makeTwoSounds (processor, target);

        // Another type of tree, or an invalid one, changes nothing.
        const auto before = saveState (processor);
        // The first call passes an invalid tree, the second a valid one of the wrong type. The
        // blob compared below covers both sounds and the settings saved with them.
        processor.setTrackSettings ({});
        processor.setTrackSettings (juce::ValueTree ("PRESET"));
        EXPECT_EQ (saveState (processor), before);

        // A take's saved settings become the track sound.
        auto take = processor.getTrackSettings();
        // The name and the master level are changed to values that neither sound has, so a pass
        // cannot come from old settings.
        take.setProperty ("presetName", "Take", nullptr);
        // A ValueTree is a handle to shared data, so setting the property on the loop's copy of
        // child changes take itself.
        for (auto child : take)
            if (child.getProperty ("id").toString() == "master")
                child.setProperty ("value", -12.0f, nullptr);
        processor.setTrackSettings (take);
        EXPECT_EQ (property (processor.getTrackSettings(), "presetName"), "Take");
        EXPECT_NEAR (treeValue (processor.getTrackSettings(), "master"), -12.0f, 1.0e-3f);
        // The track sound lives in the processor's own parameters while it is in edit, and in the
        // track processor otherwise.
        auto& trackSide = target == 1 ? processor : *processor.getTrackProcessor();
        EXPECT_NEAR (valueOf (trackSide, "master"), -12.0f, 1.0e-3f);

        // Copying the live sound to the track.
        processor.copyLiveToTrack();
        // Copying does not switch the edit; with target 1 the edited parameters themselves take on
        // the live sound.
        EXPECT_EQ (processor.editTarget.load(), target);
        EXPECT_EQ (property (processor.getTrackSettings(), "presetName"), "Live Lead");
        EXPECT_NEAR (treeValue (processor.getTrackSettings(), "master"), -20.0f, 1.0e-3f);
        // Both sounds are now equal, so both processors read -20 whichever of them holds the
        // track.
        EXPECT_NEAR (valueOf (processor, "master"), -20.0f, 1.0e-3f);
        EXPECT_NEAR (valueOf (*processor.getTrackProcessor(), "master"), -20.0f, 1.0e-3f);
    }
}

//==============================================================================
// The Flat Track.

struct FlatValue
{
    // The value beside the id is in the parameter's own units, for instance Hz for the two cuts,
    // and is compared exactly.
    const char* id;
    float value;
};

// The reset is expected to give these values and to switch off every effect in the catalogue. The
// effects are checked by their own loop, so an effect added to the catalogue needs no entry here.
const FlatValue flatValues[] = {
    { "input", 0.0f },    { "gateOn", 0.0f },    { "boostOn", 0.0f },  { "filterOn", 0.0f },
    { "drive", 0.0f },    { "clip", 0.0f },      { "power", 0.0f },    { "sag", 0.0f },
    { "master", 0.0f },   { "cabMode", 0.0f },   { "lowCut", 20.0f },  { "highCut", 20000.0f },
    { "bass", 0.5f },     { "mid", 0.5f },       { "treble", 0.5f },   { "presence", 0.5f },
    { "depth", 0.5f },    { "mod1Src", 0.0f },   { "mod2Src", 0.0f },  { "mod3Src", 0.0f },
    { "mod4Src", 0.0f },
};

/** A sound far from the Flat Track in every listed value. */
void colourSound (Processor& processor)
{
    for (const char* id : { "input", "master" })
        setParameter (processor, id, 6.0f);
    for (const char* id : { "gateOn", "boostOn", "filterOn", "cabMode", "mod1Src", "mod2Src", "mod3Src", "mod4Src" })
        setParameter (processor, id, 1.0f);
    for (const char* id : { "drive", "clip", "power", "sag", "bass", "mid", "treble", "presence", "depth" })
        setParameter (processor, id, 0.9f);
    setParameter (processor, "lowCut", 150.0f);
    setParameter (processor, "highCut", 6000.0f);
    // midFreq and cabModel are missing from flatValues on purpose of the check in expectFlatTrack:
    // a reset must leave them at 0.8 and 2.
    setParameter (processor, "midFreq", 0.8f);
    setParameter (processor, "cabModel", 2.0f);

    // With all effects on, one that the reset forgets to switch off is found.
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
        setParameter (processor, entry.enableParamId, 1.0f);

    // Chain, path and name are kept apart from the parameters, so the reset has to deal with them
    // separately.
    processor.setFxChain ({ catalogueIndex ("comp"), -1, catalogueIndex ("delay") });
    processor.parameters.state.setProperty ("irPath", "/nonexistent/zarnel/cab.wav", nullptr);
    processor.parameters.state.setProperty ("presetName", "Coloured", nullptr);
}

void expectFlatTrack (Processor& sound)
{
    // The sound must have gone through colourSound before the reset, because the checks of midFreq
    // and cabModel further down expect its values.
    for (const auto& flat : flatValues)
        EXPECT_EQ (valueOf (sound, flat.id), flat.value) << flat.id;
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
        EXPECT_EQ (valueOf (sound, entry.enableParamId), 0.0f) << entry.enableParamId;

    // Values the Flat Track does not list stay as they were.
    EXPECT_NEAR (valueOf (sound, "midFreq"), 0.8f, 1.0e-4f);
    EXPECT_EQ (valueOf (sound, "cabModel"), 2.0f);

    // The chain is checked in both forms, the property that is saved and the order the processor
    // works with, since one could change without the other.
    EXPECT_EQ (property (sound.parameters.state, "fxChain"), "amp");
    EXPECT_EQ (sound.getFxChain(), (zarnel::fx::ChainOrder { -1 }));
    // The property has to be removed, not set to an empty text.
    EXPECT_FALSE (sound.parameters.state.hasProperty ("irPath"));
    EXPECT_EQ (sound.getMissingIrPath(), "");
    EXPECT_EQ (property (sound.parameters.state, "presetName"), "Flat Track");
}

TEST (FlatTrackTest, ResetGivesTheFlatTrackInEitherEdit)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    for (int target : { 0, 1 })
    {
        SCOPED_TRACE ("edit target " + juce::String (target));
        Processor processor;
        processor.prepareToPlay (48000.0, 256);
        colourSound (processor);
        processor.setEditTarget (1); // the track starts as a copy of the coloured sound
        // With target 0 this moves the coloured copy over to the track processor, so the reset has
        // to reach a sound that is not in the edited parameters.
        processor.setEditTarget (target);

        processor.resetTrackToFlat();
        EXPECT_TRUE (processor.trackIsFlat.load());
        // The reset works on the track wherever it is held and does not change which sound is in
        // edit.
        EXPECT_EQ (processor.editTarget.load(), target);

        {
            SCOPED_TRACE ("the sound that holds the track");
            expectFlatTrack (target == 1 ? processor : *processor.getTrackProcessor());
        }

        const auto tree = processor.getTrackSettings();
        EXPECT_EQ (property (tree, "presetName"), "Flat Track");
        EXPECT_EQ (property (tree, "fxChain"), "amp");
        EXPECT_EQ (treeValue (tree, "highCut"), 20000.0f);

        // The live sound is untouched.
        auto& live = target == 1 ? *processor.getTrackProcessor() : processor;
        EXPECT_EQ (property (live.parameters.state, "presetName"), "Coloured");
        EXPECT_EQ (valueOf (live, "master"), 6.0f);

        // A knob turned on the live sound leaves the flag; on the track sound it clears it.
        processor.setEditTarget (0);
        // The same knob is used on both sides. On the live sound it goes from 0.9 to 0.3, and on
        // the flat track, further down, from 0 to 0.3, so both are real changes.
        setParameter (processor, "drive", 0.3f);
        EXPECT_TRUE (processor.trackIsFlat.load());
        processor.setEditTarget (1);
        EXPECT_TRUE (processor.trackIsFlat.load()) << "a swap is no knob turn";
        setParameter (processor, "drive", 0.3f);
        EXPECT_FALSE (processor.trackIsFlat.load());
    }
}

TEST (FlatTrackTest, RestoredOrSetTrackSoundsDoNotPlayDry)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    // A project with a real track sound, and one saved while the track was flat.
    Processor withTrack;
    makeTwoSounds (withTrack, 0);
    const auto trackBlob = saveState (withTrack);
    ASSERT_FALSE (withTrack.trackIsFlat.load());
    // A track that is not flat is saved without the attribute rather than with a 0.
    ASSERT_FALSE (stateXml (withTrack)->getChildByName ("TRACKSETTINGS")->hasAttribute ("flat"));

    Processor flat;
    makeTwoSounds (flat, 0);
    flat.resetTrackToFlat();
    const auto flatBlob = saveState (flat);
    const auto flatXml = stateXml (flat);
    ASSERT_NE (flatXml, nullptr);
    EXPECT_EQ (flatXml->getChildByName ("TRACKSETTINGS")->getIntAttribute ("flat"), 1);

    // A reader that does not know the flag still finds the track sound as the first child.
    EXPECT_EQ (flatXml->getChildByName ("TRACKSETTINGS")->getFirstChildElement()->getStringAttribute ("presetName"),
               "Flat Track");

    // The flag on a state whose track sound is unusable means nothing.
    auto brokenFlat = std::make_unique<juce::XmlElement> (*flatXml);
    // The flag itself stays in place; just the sound it refers to is no longer a PARAMS element.
    brokenFlat->getChildByName ("TRACKSETTINGS")->getFirstChildElement()->setTagName ("OTHER");

    auto noTrackFlat = std::make_unique<juce::XmlElement> (*flatXml);
    noTrackFlat->removeChildElement (noTrackFlat->getChildByName ("TRACKSETTINGS"), true);

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        // Whether the target's track is flat before the restore. The cases with true show whether
        // an old flag is cleared.
        bool flatBefore;
        bool flatAfter;
    };

    const Case cases[] = {
        { "real track over a flat track", trackBlob, true, false },
        { "flat track over a real track", flatBlob, false, true },
        { "flat track into a flat track", flatBlob, true, true },
        { "flag without a usable track sound", toBlob (*brokenFlat), true, false },
        { "no track sound over a flat track", toBlob (*noTrackFlat), true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Processor target;
        target.prepareToPlay (44100.0, 128);
        // Gives the target a track sound and puts it in edit, so the restore has both to replace
        // it and to return to the live sound.
        target.setEditTarget (1);
        if (c.flatBefore)
            target.resetTrackToFlat();
        ASSERT_EQ (target.trackIsFlat.load(), c.flatBefore);

        restore (target, c.blob);
        // The flag follows the restored state alone. It is not combined with the old one, and it
        // needs a usable track sound beside it.
        EXPECT_EQ (target.trackIsFlat.load(), c.flatAfter);
        EXPECT_EQ (target.editTarget.load(), 0);
    }

    // A track sound set from outside is heard through its chain, in either edit.
    for (int target : { 0, 1 })
    {
        SCOPED_TRACE ("setTrackSettings, edit target " + juce::String (target));
        Processor processor;
        processor.prepareToPlay (44100.0, 128);
        // Target 1 makes the first switch and so creates the track as a copy; target 0 is already
        // current, so there the reset starts without a separate track sound.
        processor.setEditTarget (target);
        processor.resetTrackToFlat();
        ASSERT_TRUE (processor.trackIsFlat.load());
        // Setting a track sound replaces the flat one and must clear the flag as well, or the new
        // sound would be treated as flat.
        processor.setTrackSettings (withTrack.getTrackSettings());
        EXPECT_FALSE (processor.trackIsFlat.load());
        EXPECT_EQ (property (processor.getTrackSettings(), "presetName"), "Track Clean");

        // Ignored trees change nothing, the flag included.
        processor.resetTrackToFlat();
        processor.setTrackSettings (juce::ValueTree ("PRESET"));
        EXPECT_TRUE (processor.trackIsFlat.load());
    }
}

//==============================================================================
// Damaged blobs.

TEST (StateFuzzTest, DamagedBlobsNeverCrashAndForeignOnesChangeNothing)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    Processor source;
    // Saved with the track in edit and with metronome and tuner off their defaults, so the damage
    // falls on a document with all its parts.
    makeTwoSounds (source, 1);
    store (source.metronomeSettings, savedMetronome);
    source.tuner.setReferencePitch (444.0f);
    const auto original = saveState (source);
    // The mutations below count on some length: a header of 8 bytes, positions up to 15 and
    // removed runs of up to 64 bytes.
    ASSERT_GT (original.getSize(), 1000u);

    Processor processor;
    processor.prepareToPlay (48000.0, 64);
    restore (processor, original);
    processor.setEditTarget (1);

    // The fixed seed makes each run damage the same bytes, so a round number in a failure message
    // is enough to repeat it.
    std::mt19937 random (20261231u);
    // Gives 0 to n - 1, and 0 for an empty range, where the modulo would divide by zero.
    auto below = [&random] (size_t n) { return n == 0 ? size_t (0) : (size_t) (random() % n); };
    const auto* originalBytes = static_cast<const juce::uint8*> (original.getData());

    int unchangedChecks = 0, restores = 0;
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;

    for (int round = 0; round < 2000; ++round)
    {
        // Each round damages a fresh copy of the good blob. The processor, in contrast, is carried
        // on, so effects of earlier restores can add up in it.
        juce::MemoryBlock blob (original);
        auto* bytes = static_cast<juce::uint8*> (blob.getData());

        // The five kinds take turns, which gives 400 rounds of each.
        switch (round % 5)
        {
            case 0: // truncated
                // The new size is below the original and may be 0, so an empty blob can occur too.
                blob.setSize (below (original.getSize()));
                break;
            case 1: // a few bytes anywhere, the header included
                for (size_t k = 0, count = 1 + below (8); k < count; ++k)
                    bytes[below (blob.getSize())] = (juce::uint8) random();
                break;
            case 2: // one bit in the header or in the first tag
                // The first 8 of these 16 bytes are the marker and the stated length, the rest the
                // start of the text. Flipping one bit there can make a length that does not fit
                // the data.
                bytes[below (16)] ^= (juce::uint8) (1u << below (8));
                break;
            case 3: // a run of bytes removed, then truncated
            {
                const auto start = below (original.getSize());
                const auto length = 1 + below (64);
                // A run that reaches past the end simply cuts the blob off at start.
                blob.removeSection (start, length);
                // The amount cut is below the current size, so the unsigned subtraction cannot
                // wrap, and an empty blob loses 0.
                blob.setSize (blob.getSize() - below (juce::jmin ((size_t) 32, blob.getSize())));
                break;
            }
            default: // text characters in the document
                // The first 8 bytes are spared, so the header stays valid and the damage reaches
                // the XML parser. The literal holds 12 characters, which is the bound used to pick
                // one.
                for (size_t k = 0, count = 1 + below (4); k < count; ++k)
                    bytes[8 + below (blob.getSize() - 8)] = (juce::uint8) "<>\"=/ 0-9.eE"[below (12)];
                break;
        }

        // Now and then start again from a good state, with either sound in edit.
        if (round % 97 == 0)
        {
            restore (processor, original);
            processor.setEditTarget (round % 2);
        }

        // Taken before the restore, with whatever earlier rounds left behind, because a refused
        // blob has to keep exactly that.
        const auto before = saveState (processor);
        // A state is a blob that unwraps, passes the reader's shape checks and has the root "PARAMS".
        const auto unwrapped = zarnel::readStateXml (blob.getData(), (int) blob.getSize());
        const bool isState = unwrapped != nullptr && unwrapped->getTagName() == "PARAMS";

        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        if (isState)
        {
            ++restores;
            EXPECT_EQ (processor.editTarget.load(), 0);
        }
        else
        {
            ++unchangedChecks;
            // The comparison covers the saved state as a whole, and the failure is reported
            // without ending the loop.
            if (saveState (processor) != before)
                ADD_FAILURE() << "round " << round << ": a blob that is no state changed the processor";
        }

        // Checked after accepted blobs as well, since a damaged value text could otherwise bring a
        // NaN or infinity into a parameter.
        for (auto* parameter : processor.getParameters())
            if (! std::isfinite (parameter->getValue()))
                ADD_FAILURE() << "round " << round << ": " << parameter->getName (64) << " is not finite";

        // On 40 of the 2000 rounds a block with a single impulse is rendered, to see that the
        // restored settings also give finite audio. The block has the 64 samples the processor was
        // prepared for.
        if (round % 50 == 0)
        {
            block.clear();
            block.setSample (0, 0, 0.5f);
            processor.processBlock (block, midi);
            EXPECT_TRUE (std::isfinite (block.getMagnitude (0, 64))) << round;
        }
    }

    // Both kinds occurred often enough to mean something.
    EXPECT_GT (unchangedChecks, 300);
    EXPECT_GT (restores, 300);
    juce::ignoreUnused (originalBytes);

    // The processor still restores a good state exactly.
    restore (processor, original);
    // The source was saved with the track in edit and this processor now edits the live sound, yet
    // the bytes agree, as the edit target is not part of the document.
    EXPECT_EQ (saveState (processor), original);
}

} // namespace
