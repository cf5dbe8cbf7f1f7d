// Tests of the processor's practice-tool services: MIDI control actions and learning, the
// metronome against a host transport, the effects' tempo, and the spectrum analyser.

#include "core/Bindings.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using zarnel::controls::Bindings;
using zarnel::controls::MidiTrigger;

// At this rate 24000 samples last 500 ms, which the tap test relies on, and one 512-sample block
// lasts about 10.7 ms.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A host transport the test sets field by field. */
class FakePlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty position stands for a host that offers no transport. It is returned without
        // looking at info, so a test can withdraw the transport and leave its fields as they are.
        if (! hasPosition)
            return {};
        return info;
    }

    bool hasPosition = true;
    PositionInfo info;
};

/** A prepared processor whose shared bindings start from the defaults. */
struct PracticeFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The processor must be prepared before the first processBlock. The bindings are reset
        // after that, so each test starts from the defaults whatever ran earlier in the process.
        processor.prepareToPlay (rate, blockSize);
        processor.bindings->resetToDefaults();
    }

    void TearDown() override
    {
        // The bindings are shared beyond this processor, so triggers set by one test would
        // otherwise still be there in the next.
        processor.bindings->resetToDefaults();
        // The processor is a fixture member and outlives a FakePlayHead declared in a test body.
        // It keeps a raw pointer, which has to be dropped once the play head is gone.
        processor.setPlayHead (nullptr);
    }

    /** One block of silence with these MIDI events at their offsets. */
    void runBlock (std::initializer_list<std::pair<juce::MidiMessage, int>> events = {})
    {
        // A fresh silent buffer is used for each call, so output of one block is not fed into the
        // next. Offsets are samples within this block and must stay below blockSize.
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const auto& [message, offset] : events)
            midi.addEvent (message, offset);
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (midi.isEmpty()) << "the block callback clears the MIDI it read";
    }

    StrovaneAudioProcessor processor;
};

// The velocity must not be 0, because a note-on with velocity 0 counts as a note-off in MIDI.
juce::MidiMessage note (int number) { return juce::MidiMessage::noteOn (1, number, (juce::uint8) 100); }

// Action 2 raises and action 3 lowers the tempo by one whole beat, after rounding and before
// clamping to 30..300. So 119.6 up goes 120, then 121; 120.5 down goes 121, then 120; 30.4 down
// goes 30, then 29, and is held at 30; 300 up is held at 300.
TEST_F (PracticeFixture, TempoUpAndDownRoundThenClamp)
{
    processor.bindings->setMidiTrigger (2, { 2, 62, 0 });
    processor.bindings->setMidiTrigger (3, { 2, 61, 0 });

    struct Case { double start; int noteNumber; double expected; };
    const Case cases[] = { { 300.0, 62, 300.0 }, { 30.4, 61, 30.0 }, { 119.6, 62, 121.0 }, { 120.5, 61, 120.0 } };

    for (const auto& c : cases)
    {
        processor.metronomeSettings.bpm.store (c.start);
        runBlock ({ { note (c.noteNumber), 5 } });
        EXPECT_DOUBLE_EQ (processor.metronomeSettings.bpm.load(), c.expected) << c.start;
    }
}

TEST_F (PracticeFixture, StartStopTogglesTheMetronome)
{
    // In these triggers a first field of 1 matches a controller and 2 a note, and the second field
    // is its number. The messages arrive on channel 3 and still match the third field of 0.
    processor.bindings->setMidiTrigger (1, { 1, 80, 0 });

    runBlock ({ { juce::MidiMessage::controllerEvent (3, 80, 127), 0 } });
    EXPECT_TRUE (processor.metronomeSettings.running.load());
    runBlock ({ { juce::MidiMessage::controllerEvent (3, 80, 20), 0 } });
    EXPECT_TRUE (processor.metronomeSettings.running.load()) << "a controller below 64 is no action";
    // 64 is the lowest value that counts as a press, so this second press stops the metronome that
    // 127 started; the 20 in between changed nothing.
    runBlock ({ { juce::MidiMessage::controllerEvent (3, 80, 64), 0 } });
    EXPECT_FALSE (processor.metronomeSettings.running.load());
}

// Blocks run here far faster than real time, so the right tempo can come only from counted samples
// and not from a clock: 24000 samples at 48 kHz are 500 ms, and 60000 / 500 gives 120 BPM.
TEST_F (PracticeFixture, TapsTimedBySamplePositionSetTheTempo)
{
    processor.bindings->setMidiTrigger (0, { 2, 60, 0 });
    // A start value other than 120 shows both that the first tap leaves the tempo alone and that
    // the second one sets it.
    processor.metronomeSettings.bpm.store (97.0);

    runBlock ({ { note (60), 0 } });
    EXPECT_DOUBLE_EQ (processor.metronomeSettings.bpm.load(), 97.0) << "a first tap sets no tempo";

    // 24000 samples (500 ms) after the first tap.
    const int wholeBlocks = 24000 / blockSize;
    for (int block = 1; block < wholeBlocks; ++block)
        runBlock();
    runBlock ({ { note (60), 24000 - wholeBlocks * blockSize } });

    EXPECT_DOUBLE_EQ (processor.metronomeSettings.bpm.load(), 120.0);
}

TEST_F (PracticeFixture, EveryTriggerIsLearnedWhetherBoundOrNot)
{
    processor.bindings->setMidiTrigger (0, { 2, 60, 0 });
    // The counter is compared with its value at this point, so the test does not depend on where
    // it starts.
    const int count = processor.midiLearnCount.load();

    runBlock ({ { juce::MidiMessage::controllerEvent (2, 7, 20), 0 } });
    EXPECT_EQ (processor.midiLearnCount.load(), count) << "CC below 64 is not learned";

    // Both triggers arrive in one block and both are counted, while learnedMidiTrigger keeps the
    // later one. The controller came on channel 9, yet the learned trigger's third field is 0.
    runBlock ({ { note (60), 0 }, { juce::MidiMessage::controllerEvent (9, 11, 100), 3 } });
    EXPECT_EQ (processor.midiLearnCount.load(), count + 2);
    EXPECT_EQ (processor.learnedMidiTrigger.load(), (MidiTrigger { 1, 11, 0 }).pack());

    // The all-notes-off message is itself a controller message with value 0, so it falls under the
    // threshold of 64 like the CC above.
    runBlock ({ { juce::MidiMessage::pitchWheel (1, 100), 0 }, { juce::MidiMessage::allNotesOff (4), 1 },
                { juce::MidiMessage::noteOff (1, 60), 2 }, { juce::MidiMessage::midiClock(), 3 } });
    EXPECT_EQ (processor.midiLearnCount.load(), count + 2) << "other messages teach nothing";
}

TEST_F (PracticeFixture, HostTransportDrivesTheMetronomeAndTheEffectsTempo)
{
    FakePlayHead head;
    head.info.setBpm (10.0);
    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 19, 4 });
    head.info.setIsPlaying (false);
    processor.setPlayHead (&head);

    // The snapshot is read after a block has run, since processBlock is what passes the transport
    // to the metronome.
    runBlock();
    auto snapshot = processor.getMetronomeSnapshot();
    EXPECT_TRUE (snapshot.followingHost);
    EXPECT_DOUBLE_EQ (snapshot.tempo, 10.0) << "a stopped transport still gives its tempo";
    // 19 beats are cut to the metronome's maximum of 16.
    EXPECT_EQ (snapshot.beatsPerBar, 16);
    // The metronome shows the host's 10 BPM as it is, but the tempo handed to the effects is
    // raised to 20.
    EXPECT_DOUBLE_EQ (processor.getEffectiveTempo(), 20.0);

    head.info.setBpm (133.0);
    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 7, 8 });
    runBlock();
    snapshot = processor.getMetronomeSnapshot();
    EXPECT_EQ (snapshot.beatsPerBar, 7);
    EXPECT_EQ (snapshot.noteValue, 8);
    EXPECT_DOUBLE_EQ (processor.getEffectiveTempo(), 133.0);

    processor.metronomeSettings.followHost.store (false);
    processor.metronomeSettings.bpm.store (88.0);
    runBlock();
    snapshot = processor.getMetronomeSnapshot();
    EXPECT_FALSE (snapshot.followingHost);
    EXPECT_DOUBLE_EQ (snapshot.tempo, 88.0);
    EXPECT_DOUBLE_EQ (processor.getEffectiveTempo(), 133.0) << "the effects follow the host regardless";

    // No block runs after this change, so getEffectiveTempo asks the play head at the time of the
    // call. With no position it falls back to the metronome's own 88 BPM.
    head.hasPosition = false;
    EXPECT_DOUBLE_EQ (processor.getEffectiveTempo(), 88.0);
}

TEST (ProcessorPracticeStandaloneTest, TheStandaloneNeverFollowsAHost)
{
    // The product is set before the processor is constructed and, being declared first, is also
    // released after it.
    const zarnel::test::ScopedBuildProduct hub ("hub");
    StrovaneAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);

    // The host offers 150 BPM and followHost is on, so a metronome that followed would show 150
    // and not 101.
    FakePlayHead head;
    head.info.setBpm (150.0);
    processor.setPlayHead (&head);
    processor.metronomeSettings.followHost.store (true);
    processor.metronomeSettings.bpm.store (101.0);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    const auto snapshot = processor.getMetronomeSnapshot();
    EXPECT_FALSE (snapshot.followingHost);
    EXPECT_DOUBLE_EQ (snapshot.tempo, 101.0);
    // head is declared after the processor and is destroyed before it, so the pointer is cleared
    // while both exist.
    processor.setPlayHead (nullptr);
}

//==============================================================================
TEST (ProcessorSpectrumTest, BandFrequencies)
{
    // A band's frequency is its geometric centre, half a step above its lower edge: 20 * 1200^(0.5
    // / 96) is about 20.75 Hz, and 20 * 1200^(95.5 / 96) about 23130 Hz.
    EXPECT_NEAR (StrovaneAudioProcessor::spectrumBandFrequency (0, 48000.0), 20.75, 0.01);
    EXPECT_NEAR (StrovaneAudioProcessor::spectrumBandFrequency (95, 48000.0), 23130.0, 5.0);
    // A rate of 0, as before prepareToPlay, is treated like 44100 Hz.
    EXPECT_FLOAT_EQ (StrovaneAudioProcessor::spectrumBandFrequency (95, 0.0),
                     StrovaneAudioProcessor::spectrumBandFrequency (95, 44100.0));

    // Independent: the geometric steps from 20 Hz to 24 kHz.
    const double step = std::pow (24000.0 / 20.0, 1.0 / 96.0);
    // Band 40 has its centre 40.5 steps above 20 Hz, at about 398 Hz.
    EXPECT_NEAR (StrovaneAudioProcessor::spectrumBandFrequency (40, 48000.0), 20.0 * std::pow (step, 40.5), 0.01);
}

TEST (ProcessorSpectrumTest, SineReachesItsBandAndSilenceFalls)
{
    StrovaneAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);

    // There are 96 bands, so the last four slots show what getSpectrum writes past them: the floor
    // of -90.
    float bands[100];
    processor.getSpectrum (bands, 100);
    for (float level : bands)
        EXPECT_EQ (level, -90.0f) << "nothing analysed yet";

    // A null destination must be ignored even with a length above zero.
    processor.getSpectrum (nullptr, 10);
    bands[0] = 1.0f;
    processor.getSpectrum (bands, 0);
    EXPECT_EQ (bands[0], 1.0f) << "a zero length writes nothing";

    // A full-scale 1 kHz sine before the chain: exactly one analysis after 1024 samples.
    const double frequency = 1000.0;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 2; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase runs on from block to block through block * blockSize + i. Restarting it
            // at the block edge would put a jump in the wave and spread energy into distant bands.
            const auto x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (block * blockSize + i) / rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
    }

    processor.getSpectrum (bands, 100);

    // The band that holds 1 kHz: 96 logarithmic steps from 20 Hz to 24 kHz.
    const auto bandOf = [] (double hz) { return (int) std::floor (96.0 * std::log (hz / 20.0) / std::log (1200.0)); };
    // 1 kHz gives 96 * ln 50 / ln 1200 = 52.97, so band 52; 100 Hz gives 21.8, so band 21.
    const int sineBand = bandOf (frequency);
    // The expected level is 0.35 * 0 + 0.65 * -90 = -58.5. A second analysis would move it on, so
    // the number of samples fed above matters.
    EXPECT_NEAR (bands[sineBand], 0.35f * 0.0f + 0.65f * -90.0f, 1e-3) << "one step of 35 % towards the clamp at 0";
    EXPECT_LT (bands[bandOf (100.0)], -60.0f) << "far from the sine";
    const int loudest = sineBand;
    for (int extra = 96; extra < 100; ++extra)
        EXPECT_EQ (bands[extra], -90.0f);

    // Switching the tap restarts collection but keeps the levels.
    processor.spectrumPost.store (true);
    buffer.clear();
    // One block brings 512 of the 1024 samples an analysis needs, so the levels read next are
    // still those of the sine.
    processor.processBlock (buffer, midi);
    float after[96];
    processor.getSpectrum (after, 96);
    EXPECT_EQ (after[loudest], bands[loudest]);
}

TEST (ProcessorSidechainTest, OnlyTheGateBuildHasAKeyInput)
{
    // Constructed before the product is switched below, so it has the default build's buses.
    StrovaneAudioProcessor ampDesigner;
    EXPECT_FALSE (ampDesigner.isSidechainConnected());

    const zarnel::test::ScopedBuildProduct gate ("roruz");
    StrovaneAudioProcessor roruz;
    // An assertion, because the next lines dereference input bus 1, which is null when there is no
    // such bus.
    ASSERT_GT (roruz.getBusCount (true), 1);
    // The expectation is taken from the bus itself, so it holds whether the key input starts
    // enabled or disabled.
    EXPECT_EQ (roruz.isSidechainConnected(), roruz.getBus (true, 1)->getNumberOfChannels() > 0
                                                 && roruz.getBus (true, 1)->isEnabled());
}

} // namespace
