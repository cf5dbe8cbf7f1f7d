// Host states and preset files that an earlier build wrote, kept in tests/data: every run must
// read them back to the same sound. A renamed control id, a reordered choice list or a moved
// modulation target breaks a user's saved project, and here it breaks a test.
//
// The files were written by DISABLED_WriteTheStoredFiles from the same table; run it with
// --gtest_also_run_disabled_tests only when the stored format changes on purpose.

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"

#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{

/** A control and its stored value: a number in the control's own units, or a choice's text. */
struct Setting
{
    const char* id;
    const char* value;
};

struct Metronome
{
    double bpm;
    int beats, noteValue, subdivision, sound;
    float level;
    bool accent, followHost;
    int countIn;
};

struct StoredFile
{
    const char* fileName;  // in tests/data
    const char* build;     // the product id of the build that wrote it
    bool preset;           // a preset file; otherwise a host state
    std::vector<Setting> live;
    const char* chain = nullptr;        // the live sound's chain text, when set
    std::vector<Setting> track = {};    // the track sound, when the state has one
    const char* trackChain = nullptr;
    std::optional<Metronome> metronome = {};
    float a4 = 440.0f;
    const char* irPath = "";            // a user impulse response that is missing at load
};

const std::vector<StoredFile>& storedFiles()
{
    static const std::vector<StoredFile> files {
        // Both sounds of the amp designer, each with its own amp and chain.
        { "state-both-sounds.bin", "strovane", false,
          { { "drive", "0.8" }, { "voice", "Metal" }, { "stages", "4" }, { "quality", "4x HQ" },
            { "cabModel", "2x12 Closed" }, { "cabMic", "Ribbon" }, { "master", "-12.5" }, { "odOn", "1" },
            { "odDrive", "0.7" }, { "delayOn", "1" }, { "delayType", "Tape" }, { "delayTime", "455" } },
          "od,amp,delay",
          { { "drive", "0.2" }, { "voice", "Clean" }, { "stages", "1" }, { "master", "-3" },
            { "reverbOn", "1" }, { "reverbType", "Spring" }, { "reverbMix", "0.4" } },
          "amp,reverb" },

        // The longest chain: every effect around the amp, several of them on with moved controls.
        { "state-long-chain.bin", "hub", false,
          { { "compOn", "1" }, { "compSustain", "0.9" }, { "wahOn", "1" }, { "wahMode", "LFO" },
            { "wahRate", "3.5" }, { "phaserOn", "1" }, { "phaserStages", "8" }, { "tremOn", "1" },
            { "tremShape", "Square" }, { "glitchOn", "1" }, { "glitchStep", "1/32" }, { "ringOn", "1" },
            { "ringMode", "Shift Down" }, { "peqOn", "1" }, { "peq3Type", "Notch" }, { "peq7Slope", "48 dB/oct" },
            { "harmOn", "1" }, { "harmVoice1", "-5" }, { "transposeShift", "3" }, { "delayDiv", "1/8 D" },
            { "delaySync", "1" }, { "vibeMode", "Vibrato" }, { "roruzMode", "Expand" }, { "roruzKey", "External" } },
          "roruz,comp,swell,wah,talk,od,fuzz,octave,harm,transpose,eq,peq,amp,chorus,flanger,phaser,vibe,"
          "trem,crush,ring,freeze,glitch,lofi,delay,reverb" },

        // The four modulation slots, two of them on pedal controls.
        { "state-modulation.bin", "strovane", false,
          { { "lfo1Shape", "Triangle" }, { "lfo1Rate", "0.4" }, { "lfo2Shape", "S&H" }, { "lfo2Rate", "6" },
            { "envAttack", "25" }, { "envRelease", "400" },
            { "mod1Src", "LFO 1" }, { "mod1Dst", "Whammy Bend" }, { "mod1Amt", "0.25" },
            { "mod2Src", "LFO 2" }, { "mod2Dst", "Delay Feedback" }, { "mod2Amt", "-0.5" },
            { "mod3Src", "Envelope" }, { "mod3Dst", "Wah Pedal" }, { "mod3Amt", "0.75" },
            { "mod4Src", "LFO 1" }, { "mod4Dst", "Filter Cutoff" }, { "mod4Amt", "0.3" },
            { "harmOn", "1" }, { "delayOn", "1" }, { "wahOn", "1" } },
          "harm,wah,amp,delay" },

        // The practice tools' settings and a user impulse response that has gone missing.
        { "state-practice-and-ir.bin", "hub", false,
          { { "cabMode", "User IR" } }, nullptr, {}, nullptr,
          Metronome { 97.5, 7, 8, 2, 1, 0.45f, false, false, 2 }, 432.0f,
          "/home/player/Impulses/Room 412.wav" },

        // A single-product build: the seven-band equaliser's types, slopes and dynamics.
        { "state-band-eq-build.bin", "peq", false,
          { { "peq1Type", "Low Pass" }, { "peq1Slope", "36 dB/oct" }, { "peq2Type", "Band Pass" },
            { "peq3Dyn", "1" }, { "peq3Thresh", "-40" }, { "peq3Range", "-9" }, { "peq4Type", "Off" },
            { "peq5Gain", "4.5" }, { "peqChan", "Side" }, { "peqAutoGain", "1" }, { "peqLevel", "-2" } } },

        // Preset files: the amp designer's with a chain and a modulation, and a single effect's.
        { "Stored Lead.gwpreset", "strovane", true,
          { { "drive", "0.65" }, { "voice", "Lead" }, { "filterOn", "1" }, { "filterMode", "High Pass" },
            { "chorusOn", "1" }, { "chorusDepth", "0.35" }, { "mod1Src", "Envelope" }, { "mod1Dst", "Chorus Mix" },
            { "mod1Amt", "0.6" } },
          "chorus,amp" },
        { "Stored Echo.gwpreset", "delay", true,
          { { "delayType", "Ping Pong" }, { "delayFeedback", "0.55" }, { "delayMod", "0.4" }, { "delayMix", "0.35" },
            { "delaySync", "1" }, { "delayDiv", "1/4 T" } } },
    };

    return files;
}

juce::File dataFolder() { return juce::File (ZARNEL_TEST_DATA_DIR); }

/** Sets a stored value on the parameter; false when there is no such control or choice. */
bool apply (StrovaneAudioProcessor& processor, const Setting& s)
{
    auto* parameter = processor.parameters.getParameter (s.id);
    if (parameter == nullptr)
        return false;

    float plain = 0.0f;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        const int index = choice->choices.indexOf (s.value);
        if (index < 0)
            return false;
        plain = (float) index;
    }
    else
    {
        plain = juce::String (s.value).getFloatValue();
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    return true;
}

/** The parameter's current value, as the table writes it. */
void expectValue (StrovaneAudioProcessor& processor, const Setting& s, const char* sound)
{
    auto* parameter = processor.parameters.getParameter (s.id);
    ASSERT_NE (parameter, nullptr) << sound << ": no control " << s.id;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        EXPECT_EQ (choice->getCurrentChoiceName(), juce::String (s.value)) << sound << ": " << s.id;
        return;
    }

    const float expected = juce::String (s.value).getFloatValue();
    const float actual = parameter->convertFrom0to1 (parameter->getValue());
    EXPECT_NEAR (actual, expected, 1.0e-4f * std::max (1.0f, std::abs (expected))) << sound << ": " << s.id;
}

void applyAll (StrovaneAudioProcessor& processor, const std::vector<Setting>& settings, const char* chain)
{
    for (const auto& s : settings)
        EXPECT_TRUE (apply (processor, s)) << s.id << " = " << s.value;

    if (chain != nullptr)
        processor.setFxChain (zarnel::fx::parseChainOrder (chain));
}

void expectAll (StrovaneAudioProcessor& processor, const std::vector<Setting>& settings, const char* chain,
                const char* sound)
{
    for (const auto& s : settings)
        expectValue (processor, s, sound);

    if (chain != nullptr)
        EXPECT_EQ (zarnel::fx::formatChainOrder (processor.getFxChain()), juce::String (chain)) << sound;
}

/** Writes one file from the table with the processor of its build. */
void write (const StoredFile& f)
{
    const zarnel::test::ScopedBuildProduct build (f.build);
    StrovaneAudioProcessor processor;
    applyAll (processor, f.live, f.chain);

    if (! f.track.empty())
    {
        processor.setEditTarget (1);
        applyAll (processor, f.track, f.trackChain);
        processor.setEditTarget (0);
    }

    if (f.metronome)
    {
        auto& m = processor.metronomeSettings;
        m.bpm = f.metronome->bpm;
        m.beats = f.metronome->beats;
        m.noteValue = f.metronome->noteValue;
        m.subdivision = f.metronome->subdivision;
        m.sound = f.metronome->sound;
        m.level = f.metronome->level;
        m.accent = f.metronome->accent;
        m.followHost = f.metronome->followHost;
        m.countIn = f.metronome->countIn;
    }

    processor.tuner.setReferencePitch (f.a4);

    if (*f.irPath != 0)
    {
        // As the processor keeps a loaded file's path when the file has gone.
        processor.parameters.state.setProperty ("irPath", f.irPath, nullptr);
        processor.reloadIrFromState();
    }

    const auto file = dataFolder().getChildFile (f.fileName);

    if (f.preset)
    {
        ASSERT_TRUE (processor.savePresetFile (file)) << f.fileName;
        return;
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize())) << f.fileName;
}

TEST (StoredFilesTest, DISABLED_WriteTheStoredFiles)
{
    ASSERT_TRUE (dataFolder().createDirectory());
    for (const auto& f : storedFiles())
        write (f);
}

TEST (StoredFilesTest, EveryTableValueIsSetByTheCurrentBuild)
{
    // A table row that the current build cannot set would make its check below meaningless.
    for (const auto& f : storedFiles())
    {
        const zarnel::test::ScopedBuildProduct build (f.build);
        StrovaneAudioProcessor processor;

        for (const auto* settings : { &f.live, &f.track })
            for (const auto& s : *settings)
            {
                auto* parameter = processor.parameters.getParameter (s.id);
                ASSERT_NE (parameter, nullptr) << f.fileName << ": " << s.id;
                const float before = parameter->getValue();
                EXPECT_TRUE (apply (processor, s)) << f.fileName << ": " << s.id << " = " << s.value;
                EXPECT_NE (parameter->getValue(), before) << f.fileName << ": " << s.id << " is its default";
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
            }
    }
}

TEST (StoredFilesTest, EveryStoredFileLoadsToItsValues)
{
    for (const auto& f : storedFiles())
    {
        SCOPED_TRACE (f.fileName);
        const auto file = dataFolder().getChildFile (f.fileName);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

        const zarnel::test::ScopedBuildProduct build (f.build);
        StrovaneAudioProcessor processor;

        if (f.preset)
        {
            ASSERT_TRUE (processor.loadPresetFile (file));
            EXPECT_EQ (processor.getPresetName(), file.getFileNameWithoutExtension());
            expectAll (processor, f.live, f.chain, "preset");
            continue;
        }

        juce::MemoryBlock state;
        ASSERT_TRUE (file.loadFileAsData (state));
        processor.setStateInformation (state.getData(), (int) state.getSize());

        expectAll (processor, f.live, f.chain, "live");

        if (! f.track.empty())
        {
            EXPECT_FALSE (processor.trackIsFlat.load());
            processor.setEditTarget (1);
            expectAll (processor, f.track, f.trackChain, "track");
            processor.setEditTarget (0);
            expectAll (processor, f.live, f.chain, "live again");
        }

        if (f.metronome)
        {
            const auto& m = processor.metronomeSettings;
            EXPECT_DOUBLE_EQ (m.bpm.load(), f.metronome->bpm);
            EXPECT_EQ (m.beats.load(), f.metronome->beats);
            EXPECT_EQ (m.noteValue.load(), f.metronome->noteValue);
            EXPECT_EQ (m.subdivision.load(), f.metronome->subdivision);
            EXPECT_EQ (m.sound.load(), f.metronome->sound);
            EXPECT_FLOAT_EQ (m.level.load(), f.metronome->level);
            EXPECT_EQ (m.accent.load(), f.metronome->accent);
            EXPECT_EQ (m.followHost.load(), f.metronome->followHost);
            EXPECT_EQ (m.countIn.load(), f.metronome->countIn);
        }

        EXPECT_FLOAT_EQ (processor.tuner.getReferencePitch(), f.a4);
        EXPECT_EQ (processor.getMissingIrPath(), juce::String (f.irPath));
    }
}

} // namespace
