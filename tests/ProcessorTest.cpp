// Tests of StrovaneAudioProcessor: build identity, latency and tail, bus layouts, preparation,
// the block callbacks, host state, the chain order and editor creation.

#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"
#include "core/StrovaneAudioProcessor.h"
#include "dsp/Roruz.h"
#include "dsp/Transpose.h"
#include "tests/support/TestBuildIdentity.h"
#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "tests/support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Processor = StrovaneAudioProcessor;
using Layout = juce::AudioProcessor::BusesLayout;

//==============================================================================
// Independent expectations.

/** The pitch shifter's delay: |1 - 2^(st/12)| x 0.021 x rate + 0.008 x rate + 4, half away from zero. */
int expectedTransposeLatency (double rate, double semitones)
{
    // An octave up costs more than an octave down because the ratio is not symmetric around 1. At
    // 48000 Hz, +12 gives |1 - 2| x 1008 + 384 + 4 = 1396 and -12 gives |1 - 0.5| x 1008 + 388 =
    // 892. The default shift of -2 comes to 497.97, so 498.
    const double ratio = std::pow (2.0, semitones / 12.0);
    return (int) std::round (std::abs (1.0 - ratio) * 0.021 * rate + 0.008 * rate + 4.0);
}

/** The gate's lookahead in samples for a time that lies inside 0..10 ms. */
int expectedLookahead (double rate, double ms)
{
    // Nothing is clamped here, so a caller must pass a time inside the range. 5 ms at 48000 Hz is
    // exactly 240, while 2.5 ms at 44100 Hz is 110.25 and becomes 110.
    return (int) std::round (ms * rate / 1000.0);
}

/** The rounded latency of JUCE's polyphase IIR oversampler with integer latency (exponent 1 = 2x),
    prepared for 32-sample blocks; JUCE adds the delay that makes the latency whole when it is prepared. */
int oversamplerLatency (size_t exponent)
{
    juce::dsp::Oversampling<float> oversampler (1, exponent,
                                                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                true, true);
    oversampler.initProcessing (32);
    // Converting to int loses nothing as long as the latency is whole.
    // OversamplerLatencyIsAnIntegerAboveZero checks that assumption for exponents 1 and 2, the two
    // values used in these tests.
    return (int) std::lround (oversampler.getLatencyInSamples());
}

// An unknown id is recorded as a failure, but the negative index is still returned, because a
// fatal ASSERT cannot be used in a function that returns a value. A caller that uses the result as
// a subscript has to check it again.
int catalogueIndex (const char* id)
{
    const int index = zarnel::fx::findEffectIndex (id);
    EXPECT_GE (index, 0) << id;
    return index;
}

//==============================================================================
// Helpers.

using zarnel::test::setParameter;

// Reads the value in the parameter's own unit, such as dB, where normalisedValues gives 0..1.
// After a failed lookup the NaN makes a later EXPECT_NEAR fail as well, so a misspelt id cannot
// pass as a real value.
float valueOf (const Processor& processor, const juce::String& id)
{
    auto* raw = processor.parameters.getRawParameterValue (id);
    EXPECT_NE (raw, nullptr) << id;
    return raw != nullptr ? raw->load() : std::numeric_limits<float>::quiet_NaN();
}

// The values come in the order of getParameters, so the vectors of two processors of the same
// build can be compared index by index.
std::vector<float> normalisedValues (const Processor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// nextFloat lies in 0 up to but not including 1, so the samples lie in -1 up to but not including
// 1, which keeps the input within 0 dBFS. The generator is taken by reference: successive blocks
// get different noise, and a fixed seed in the test repeats the same sequence on every run.
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
}

// A buffer with no samples counts as finite, which the zero-length block in the varying-size test
// relies on.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

// Compares bit-exact values with no tolerance, so it suits copied or delayed samples and not
// recomputed ones. A NaN differs from itself and is therefore reported too. The ASSERT leaves just
// this helper; the calling test carries on.
void expectChannelEquals (const juce::AudioBuffer<float>& actual, int actualChannel,
                          const juce::AudioBuffer<float>& expected, int expectedChannel)
{
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (int i = 0; i < actual.getNumSamples(); ++i)
        if (actual.getSample (actualChannel, i) != expected.getSample (expectedChannel, i))
        {
            // Reporting the first difference and then returning keeps a shifted block of thousands
            // of samples from filling the log with one message per sample.
            ADD_FAILURE() << "channel " << actualChannel << " differs at sample " << i << ": "
                          << actual.getSample (actualChannel, i) << " instead of "
                          << expected.getSample (expectedChannel, i);
            return;
        }
}

/** A single product whose effect has no engine unit yet passes its input through unchanged
    (at the default input gain of 0 dB). */
bool buildPassesThrough()
{
    // The answer depends on the build product set at the moment of the call, so call it while the
    // ScopedBuildProduct of the test is alive. For an amp-designer build the first operand is
    // false and no unit is created.
    return Processor::isSingleProductBuild() && zarnel::fx::createUnit (Processor::getEngineProductId()) == nullptr;
}

/** +24 dBFS: no amp-designer output may reach it for an input of at most 0 dBFS. */
constexpr float ampOutputLimit = 15.848932f;

/** Finite samples below +24 dBFS in every channel. */
void expectFiniteAndBounded (const juce::AudioBuffer<float>& buffer, int channels)
{
    // Finiteness is checked separately because a peak search built on comparisons may skip over a
    // NaN, and the magnitude test alone could then pass.
    EXPECT_TRUE (allFinite (buffer));

    for (int channel = 0; channel < channels; ++channel)
        EXPECT_LT (buffer.getMagnitude (channel, 0, buffer.getNumSamples()), ampOutputLimit) << "channel " << channel;
}

/** What the amp designer gives for any block: finite samples below +24 dBFS, the same in both
    outputs (the amp is mono and its default pedal chain has every effect switched off). */
void expectAmpDesignerOutput (const juce::AudioBuffer<float>& buffer, int channels)
{
    expectFiniteAndBounded (buffer, channels);

    // Starting at channel 1 compares each further channel with channel 0. With a single channel
    // there is nothing to compare and only the bounds count.
    for (int channel = 1; channel < channels; ++channel)
        expectChannelEquals (buffer, channel, buffer, 0);
}

/** The checks of a processed block whose input was the given one. */
void expectProcessedBlock (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input,
                           int inputChannelOfOutput1)
{
    // The pass-through case has to be tested first: such a build is a single product too, and the
    // second branch would check its output for bounds only instead of sample by sample. The last
    // argument names the input channel expected in output 1: 1 for a stereo input, 0 when a mono
    // input is copied to both sides.
    if (buildPassesThrough())
    {
        expectChannelEquals (output, 0, input, 0);
        expectChannelEquals (output, 1, input, inputChannelOfOutput1);
    }
    else if (Processor::isSingleProductBuild())
    {
        expectFiniteAndBounded (output, 2);
    }
    else
    {
        // The amp designer changes the sound, so no sample values are predicted; the input is not
        // used in this branch.
        expectAmpDesignerOutput (output, 2);
    }
}

/** Processes silent blocks of at most the prepared size for 30 ms, so that the engine has
    taken over the chain order that a fresh processor publishes (the first blocks fade out and
    back in) before the sound is checked. Silence leaves the bypass lines as a fresh processor
    has them, and the peak cells at 0. */
void settleChainOrder (Processor& processor)
{
    // Needs a prepared processor, since both the block size and the rate are read from it. With
    // 48000 Hz and 512, n is 256 and 1440 / 256 = 5.6 gives 6 blocks, or 32 ms. With a block size
    // of 1 it takes 1440 blocks of one sample. The minimum of 4 matters when few blocks would
    // already cover 30 ms.
    const int n = juce::jmin (processor.blockSize, 256);
    const int blocks = juce::jmax (4, (int) std::ceil (processor.sampleRate * 0.03 / n));
    juce::AudioBuffer<float> silence (2, n);
    juce::MidiBuffer midi;

    for (int block = 0; block < blocks; ++block)
    {
        // processBlock writes its output into the same buffer, so without this clear any residue
        // of one block would become the input of the next.
        silence.clear();
        processor.processBlock (silence, midi);
    }
}

/** The processor's layout with its main input replaced. */
Layout withMainInput (const Processor& processor, const juce::AudioChannelSet& set)
{
    // Edits a copy, so the processor changes only when the result is handed to setBusesLayout. The
    // output and a sidechain, where there is one, keep their present sets.
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = set;
    return layout;
}

// Goes through the binary form that a host would store, so the tests edit exactly what a save
// contains. The result is null when the data cannot be read as XML, which callers check before
// using it.
std::unique_ptr<juce::XmlElement> stateXml (Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// The counterpart of stateXml: it wraps edited XML in JUCE's binary framing again, so that
// setStateInformation receives it the way it would receive a host's blob.
juce::MemoryBlock toBlob (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// The returned element still belongs to root. It can be edited in place, but it dies with root or
// when it is removed from it. A null result means that no PARAM child carries the id.
juce::XmlElement* findParam (juce::XmlElement& root, const juce::String& id)
{
    for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

//==============================================================================
// Every build.

enum class LatencyKind
{
    // The table stores a kind instead of a sample count because two of the numbers depend on the
    // rate and on JUCE's filter. The build test turns the kind into samples; this one means 0.
    none,
    // Used for the two amp-designer builds, whose default quality is 2x and whose default chain
    // holds no gate.
    oversampler2x,
    // The pitch shifter at its default of -2 semitones, which is 498 samples at 48000 Hz.
    transposeDefault
};

// One row per build product with what a freshly made processor of that build must report.
struct BuildCase
{
    // Selects the build through ScopedBuildProduct and also becomes the last part of the test's
    // name. GoogleTest therefore needs it to be unique in the table and made of letters, digits or
    // underscores.
    const char* id;
    const char* name;
    // The catalogue id of the effect that the build runs. It can differ from id: the "eq3" build
    // runs "peq", and so does the "peq" build, so these two share an engine and differ in name.
    const char* engineId;
    bool singleProduct;
    // 8 seconds for the amp-designer builds and for delay, reverb and freeze; 0.5 seconds for the
    // other rows.
    double tailSeconds;
    LatencyKind latency;
    // Counts the main input too, so 2 means that a sidechain bus follows it. Only "roruz" has one.
    int inputBuses;
};

// A new build product needs a row here, as the suite below takes its cases from this table alone.
const BuildCase buildCases[] = {
    { "hub", "Zarnel", "hub", false, 8.0, LatencyKind::oversampler2x, 1 },
    { "strovane", "Strovane", "strovane", false, 8.0, LatencyKind::oversampler2x, 1 },
    { "comp", "Compressor", "comp", true, 0.5, LatencyKind::none, 1 },
    { "crush", "Pexlor", "crush", true, 0.5, LatencyKind::none, 1 },
    { "roruz", "Roruz", "roruz", true, 0.5, LatencyKind::none, 2 },
    { "eq", "Tavrin", "eq", true, 0.5, LatencyKind::none, 1 },
    { "lofi", "Morvess", "lofi", true, 0.5, LatencyKind::none, 1 },
    { "phaser", "Phaser", "phaser", true, 0.5, LatencyKind::none, 1 },
    { "delay", "Delay", "delay", true, 8.0, LatencyKind::none, 1 },
    { "swell", "Quendle", "swell", true, 0.5, LatencyKind::none, 1 },
    { "talk", "Yelvast", "talk", true, 0.5, LatencyKind::none, 1 },
    { "chorus", "Chorus", "chorus", true, 0.5, LatencyKind::none, 1 },
    { "harm", "Harmonizer", "harm", true, 0.5, LatencyKind::none, 1 },
    { "od", "Overdrive", "od", true, 0.5, LatencyKind::none, 1 },
    { "octave", "Octaver", "octave", true, 0.5, LatencyKind::none, 1 },
    { "flanger", "Flanger", "flanger", true, 0.5, LatencyKind::none, 1 },
    { "reverb", "Reverb", "reverb", true, 8.0, LatencyKind::none, 1 },
    { "transpose", "Transpose", "transpose", true, 0.5, LatencyKind::transposeDefault, 1 },
    { "eq3", "Nolvane", "peq", true, 0.5, LatencyKind::none, 1 },
    { "wah", "Wah", "wah", true, 0.5, LatencyKind::none, 1 },
    { "glitch", "Glitch", "glitch", true, 0.5, LatencyKind::none, 1 },
    { "ring", "Skellow", "ring", true, 0.5, LatencyKind::none, 1 },
    { "peq", "Farnish", "peq", true, 0.5, LatencyKind::none, 1 },
    { "trem", "Tremolo", "trem", true, 0.5, LatencyKind::none, 1 },
    { "freeze", "Freeze", "freeze", true, 8.0, LatencyKind::none, 1 },
    { "fuzz", "Fuzz", "fuzz", true, 0.5, LatencyKind::none, 1 },
    { "vibe", "Orrisk", "vibe", true, 0.5, LatencyKind::none, 1 },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BuildCase. Without it the parameter would be printed as raw bytes, pointers included, which say
// nothing and can change from run to run.
void PrintTo (const BuildCase& c, std::ostream* os)
{
    *os << '"' << c.id << '"';
}

class ProcessorBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

// Checks the processor as constructed first, then prepares it once and checks latency and tail
// again.
TEST_P (ProcessorBuildTest, IdentityBusesTailAndLatency)
{
    const auto& c = GetParam();
    // Declared before the processor on purpose: the name and the buses are already fixed for this
    // build right after construction. Destruction runs in reverse, so the processor is gone before
    // the build setting is restored.
    const zarnel::test::ScopedBuildProduct build (c.id);
    Processor processor;

    EXPECT_EQ (processor.getName(), juce::String (c.name));
    EXPECT_EQ (Processor::isSingleProductBuild(), c.singleProduct);
    EXPECT_STREQ (Processor::getEngineProductId(), c.engineId);

    if (c.singleProduct)
    {
        const int index = catalogueIndex (c.engineId);
        EXPECT_EQ (processor.productIndex.load(), index);
        // catalogueIndex only notes a failure and still returns a negative number. Cast to size_t,
        // -1 would become a huge subscript, so the test has to stop here.
        ASSERT_GE (index, 0);
        EXPECT_STREQ (zarnel::fx::getEffectCatalogue()[(size_t) index].id, c.engineId);
    }
    else
    {
        // -1 stands for the amp designer, the same number that marks the amp in a chain order.
        EXPECT_EQ (processor.productIndex.load(), -1);
    }

    // Fatal because the sidechain checks below take bus 1, and getBus gives a null pointer for a
    // bus that does not exist.
    ASSERT_EQ (processor.getBusCount (true), c.inputBuses);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);

    if (c.inputBuses == 2)
    {
        auto* sidechain = processor.getBus (true, 1);
        EXPECT_EQ (sidechain->getName(), "Sidechain");
        // The sidechain is present but switched off until a host enables it, so the default layout
        // has just the two main input channels. Its default set says what it becomes once enabled.
        EXPECT_FALSE (sidechain->isEnabled());
        EXPECT_EQ (sidechain->getDefaultLayout(), juce::AudioChannelSet::stereo());
    }

    // Read before prepareToPlay and again after it: the tail must not depend on preparation, as a
    // host may ask at either time.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), c.tailSeconds);

    processor.prepareToPlay (48000.0, 512);

    int expected = 0;
    if (c.latency == LatencyKind::oversampler2x)
        expected = oversamplerLatency (1);
    else if (c.latency == LatencyKind::transposeDefault)
        expected = expectedTransposeLatency (48000.0, -2.0);

    // The first call works the value out from the current settings; the second returns what was
    // reported to the host during prepareToPlay. They must agree straight after preparation.
    EXPECT_EQ (processor.computeLatencySamples(), expected);
    EXPECT_EQ (processor.getLatencySamples(), expected);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), c.tailSeconds);
}

// The generator puts the build id into the test name, for example
// AllBuilds/ProcessorBuildTest.IdentityBusesTailAndLatency/eq3, so a single build can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P (AllBuilds, ProcessorBuildTest, ::testing::ValuesIn (buildCases),
                          [] (const ::testing::TestParamInfo<BuildCase>& info)
                          { return std::string (info.param.id); });

// The hub build can move between products while it runs. The index is stored directly and
// prepareToPlay is not called again, so tail and latency have to be worked out from the index at
// each call.
TEST (ProcessorIdentityTest, StandaloneTailAndLatencyFollowTheOpenProduct)
{
    const zarnel::test::ScopedBuildProduct build ("hub");
    Processor processor;
    processor.prepareToPlay (48000.0, 512);

    processor.productIndex = catalogueIndex ("comp");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.5);
    EXPECT_EQ (processor.computeLatencySamples(), 0);

    // Nothing has set the shift, so the default of -2 semitones applies.
    processor.productIndex = catalogueIndex ("transpose");
    EXPECT_EQ (processor.computeLatencySamples(), expectedTransposeLatency (48000.0, -2.0));

    processor.productIndex = catalogueIndex ("reverb");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 8.0);

    // The first index past the catalogue. It names no effect, yet it is not -1 either: the tail
    // falls back to the long 8 seconds and the latency to 0, without reading beyond the catalogue.
    processor.productIndex = (int) zarnel::fx::getEffectCatalogue().size();
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 8.0);
    EXPECT_EQ (processor.computeLatencySamples(), 0);

    // Going back to -1 brings the amp designer's oversampler latency back, which shows that the
    // earlier products left nothing behind.
    processor.productIndex = -1;
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 8.0);
    EXPECT_EQ (processor.computeLatencySamples(), oversamplerLatency (1));
}

//==============================================================================
// Latency.

TEST (ProcessorLatencyTest, OversamplerLatencyIsAnIntegerAboveZero)
{
    // The expectations below rely on JUCE giving a whole, positive latency with integer latency on.
    for (size_t exponent : { (size_t) 1, (size_t) 2 })
    {
        juce::dsp::Oversampling<float> oversampler (1, exponent,
                                                    juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    true, true);
        oversampler.initProcessing (32);
        const float latency = oversampler.getLatencyInSamples();
        // If the latency could be 0, the tests below could not tell a running oversampler from
        // quality 0.
        EXPECT_GT (latency, 0.0f);
        EXPECT_FLOAT_EQ (latency, std::round (latency));
    }

    // The two must differ, or a mix-up of 2x and 4x would go unnoticed in the quality tests.
    EXPECT_GT (oversamplerLatency (2), oversamplerLatency (1));
}

TEST (ProcessorLatencyTest, AmpDesignerFollowsQualityAndGateInChain)
{
    // One combination of settings. The expected latency is not stored but added up in the loop
    // from the oversampler's part and the gate's part.
    struct Case
    {
        double rate;
        int quality;
        bool gateInChain;
        // Whether the gate is switched on. The rows show that this has no influence: a gate that
        // sits in the chain counts even when it is off, so toggling it does not change the latency
        // reported to the host.
        bool gateOn;
        float lookMs;
    };

    // Rows 4 and 5 have the gate in the chain but off and still expect its 240 samples. The last
    // row has it on with 10 ms but outside the chain and expects the oversampler alone. The rows
    // at 44100 and 96000 Hz add 441 and 240.
    const Case cases[] = {
        { 48000.0, 0, false, false, 5.0f },
        { 48000.0, 1, false, false, 5.0f },
        { 48000.0, 2, false, false, 5.0f },
        { 48000.0, 0, true, false, 5.0f },
        { 48000.0, 1, true, false, 5.0f },
        { 48000.0, 2, true, true, 5.0f },
        { 44100.0, 1, true, false, 10.0f },
        { 96000.0, 2, true, false, 2.5f },
        { 48000.0, 1, false, true, 10.0f },
    };

    for (const char* id : { "strovane", "hub" })
    {
        const zarnel::test::ScopedBuildProduct build (id);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (id) + " rate " + juce::String (c.rate) + " quality " + juce::String (c.quality)
                          + (c.gateInChain ? " gate in chain" : " no gate") + (c.gateOn ? " on" : " off")
                          + " look " + juce::String (c.lookMs));
            // A new processor for each row, so that no chain or parameter of an earlier row
            // carries over. The settings are changed after prepareToPlay, which means that
            // computeLatencySamples has to read the current values and not those seen at
            // preparation.
            Processor processor;
            processor.prepareToPlay (c.rate, 512);

            setParameter (processor, "quality", (float) c.quality);
            setParameter (processor, "roruzLook", c.lookMs);
            setParameter (processor, "roruzOn", c.gateOn ? 1.0f : 0.0f);

            if (c.gateInChain)
                processor.setFxChain ({ -1, catalogueIndex ("roruz"), catalogueIndex ("delay") });

            // Quality 1 oversamples by 2 (exponent 1), quality 2 by 4 (exponent 2).
            const int quality = c.quality;
            // Quality 0 runs no oversampler, so its share is 0 and no exponent is looked up. For
            // quality 2 with the gate at 5 ms and 48000 Hz the sum is oversamplerLatency (2) +
            // 240.
            const int oversampling = quality == 0 ? 0 : oversamplerLatency ((size_t) quality);
            const int expected = oversampling + (c.gateInChain ? expectedLookahead (c.rate, c.lookMs) : 0);

            // Checked apart from the sum, so that a failure shows which of the two parts is wrong.
            EXPECT_EQ (processor.getOversamplerLatency (quality), oversampling);
            EXPECT_EQ (processor.computeLatencySamples(), expected);
        }
    }
}

// One processor goes through the changes step by step, so a cached part of the latency would show.
// The chain here puts the gate before the amp, while the previous test puts it after; its place in
// the order does not matter.
TEST (ProcessorLatencyTest, GateInChainAddsItsLookaheadAtEveryQuality)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "roruzLook", 5.0f);

    setParameter (processor, "quality", 0.0f);
    EXPECT_EQ (processor.computeLatencySamples(), 0);

    // 5 ms x 48000 / 1000 = 240, with nothing added by quality 0.
    processor.setFxChain ({ catalogueIndex ("roruz"), -1 });
    EXPECT_EQ (processor.computeLatencySamples(), 240);

    setParameter (processor, "quality", 2.0f);
    EXPECT_EQ (processor.computeLatencySamples(), oversamplerLatency (2) + 240);

    // Taking the gate out of the chain takes its lookahead away.
    processor.setFxChain ({ -1, catalogueIndex ("delay") });
    EXPECT_EQ (processor.computeLatencySamples(), oversamplerLatency (2));
}

// The "quality" parameter exists in single-product builds as well, but no amp runs there. The
// builds chosen cover a latency of 0 and, with transpose, one above 0.
TEST (ProcessorLatencyTest, SingleProductBuildsIgnoreTheQuality)
{
    for (const char* id : { "comp", "roruz", "transpose" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        processor.prepareToPlay (48000.0, 512);
        // Taken at the default quality of 2x, so both changes below move the parameter away from
        // the value used here.
        const int before = processor.computeLatencySamples();

        setParameter (processor, "quality", 2.0f);
        EXPECT_EQ (processor.computeLatencySamples(), before);
        setParameter (processor, "quality", 0.0f);
        EXPECT_EQ (processor.computeLatencySamples(), before);
    }
}

// In this build the gate is the product itself, so its lookahead counts without the gate being
// placed in the chain.
TEST (ProcessorLatencyTest, GateBuildReportsItsLookahead)
{
    // The expected counts are written out as numbers here, which checks them independently of
    // expectedLookahead: 44100 x 10 / 1000 = 441 and 96000 x 2.5 / 1000 = 240.
    struct Case
    {
        double rate;
        float lookMs;
        int expected;
    };

    // The parameter stops at 10 ms, so 20 ms gives the same latency as 10 ms.
    const Case cases[] = {
        { 44100.0, 10.0f, 441 },
        { 44100.0, 20.0f, 441 },
        { 48000.0, 5.0f, 240 },
        { 48000.0, 0.0f, 0 },
        { 96000.0, 2.5f, 240 },
    };

    const zarnel::test::ScopedBuildProduct build ("roruz");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.lookMs) + " ms");
        Processor processor;
        processor.prepareToPlay (c.rate, 512);
        // The default lookahead is 0, so the latency below comes from the parameter that is set
        // next.
        EXPECT_EQ (processor.computeLatencySamples(), 0);

        setParameter (processor, "roruzLook", c.lookMs);
        EXPECT_EQ (processor.computeLatencySamples(), c.expected);
        // The gate's own figure and the total must be equal, because nothing else adds latency in
        // this build.
        EXPECT_EQ (processor.getGateLookaheadSamples(), c.expected);
    }
}

TEST (ProcessorLatencyTest, TransposeBuildFollowsTheShift)
{
    struct Case
    {
        double rate;
        float shift;
        int expected;
    };

    // The first three counts are worked out by hand at 48000 Hz, where the fixed part is 384 + 4 =
    // 388: no shift adds 0, an octave down adds 504 and an octave up adds 1008. The remaining rows
    // use the formula, for example 3 x 1008 + 388 = 3412 for +24.
    const Case cases[] = {
        { 48000.0, 0.0f, 388 },
        { 48000.0, -12.0f, 892 },
        { 48000.0, 12.0f, 1396 },
        { 48000.0, -2.0f, expectedTransposeLatency (48000.0, -2.0) },
        { 44100.0, 7.0f, expectedTransposeLatency (44100.0, 7.0) },
        { 48000.0, 24.0f, expectedTransposeLatency (48000.0, 24.0) },
        { 48000.0, -24.0f, expectedTransposeLatency (48000.0, -24.0) },
    };

    const zarnel::test::ScopedBuildProduct build ("transpose");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, shift " + juce::String (c.shift));
        Processor processor;
        processor.prepareToPlay (c.rate, 512);
        // Set after prepareToPlay, so the latency must follow the shift without a new preparation.
        setParameter (processor, "transposeShift", c.shift);
        EXPECT_EQ (processor.computeLatencySamples(), c.expected);
    }
}

// Calls the static function directly, which allows inputs that the parameter could not deliver:
// shifts out of range, fractions of a semitone and a missing rate.
TEST (ProcessorLatencyTest, TransposeLatencySamples)
{
    struct Case
    {
        double rate;
        float semitones;
        int expected;
    };

    // Shifts are limited to -24..24 and taken to whole semitones, so 40 gives the same 3412 as 24.
    // A rate that is 0 or negative counts as 44100 Hz, where no shift gives 352.8 + 4 = 356.8, so
    // 357.
    const Case cases[] = {
        { 48000.0, 0.0f, 388 },
        { 48000.0, -12.0f, 892 },
        { 48000.0, 12.0f, 1396 },
        { 48000.0, -2.0f, expectedTransposeLatency (48000.0, -2.0) },
        { 44100.0, 5.0f, expectedTransposeLatency (44100.0, 5.0) },
        { 96000.0, -7.0f, expectedTransposeLatency (96000.0, -7.0) },
        { 48000.0, 24.0f, expectedTransposeLatency (48000.0, 24.0) },
        { 48000.0, 40.0f, expectedTransposeLatency (48000.0, 24.0) },    // clamped to +24
        { 48000.0, -40.0f, expectedTransposeLatency (48000.0, -24.0) },  // clamped to -24
        { 48000.0, 11.6f, 1396 },                                        // rounded to 12
        { 48000.0, 0.3f, 388 },                                          // rounded to 0
        { 0.0, 0.0f, expectedTransposeLatency (44100.0, 0.0) },          // no rate counts as 44100
        { -1.0, 12.0f, expectedTransposeLatency (44100.0, 12.0) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zarnel::Transpose::latencySamples (c.rate, c.semitones), c.expected)
            << c.rate << " Hz, " << c.semitones << " semitones";
}

// The static counterpart of the gate tests, with times outside the parameter's range as well.
TEST (ProcessorLatencyTest, RoruzLookaheadSamples)
{
    struct Case
    {
        double rate;
        float ms;
        int expected;
    };

    // Times are limited to 0..10 ms before the conversion, so 20 ms at 44100 Hz gives 441 and not
    // 882, and a negative time gives 0 and not a negative latency.
    const Case cases[] = {
        { 48000.0, 5.0f, 240 },
        { 44100.0, 10.0f, 441 },
        { 44100.0, 20.0f, 441 },  // clamped to 10 ms
        { 48000.0, 0.0f, 0 },
        { 48000.0, -3.0f, 0 },    // clamped to 0 ms
        { 44100.0, 2.5f, expectedLookahead (44100.0, 2.5) },
        { 96000.0, 10.0f, 960 },
        { 44100.0, 0.5f, expectedLookahead (44100.0, 0.5) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zarnel::Roruz::lookaheadSamples (c.rate, c.ms), c.expected) << c.rate << " Hz, " << c.ms << " ms";

    // expectedLookahead is valid up to this limit only; if the constant changes, the clamped rows
    // above and that helper's range have to change with it.
    EXPECT_FLOAT_EQ (zarnel::Roruz::maxLookaheadMs, 10.0f);
}

//==============================================================================
// Bus layouts.

Layout makeLayout (std::vector<juce::AudioChannelSet> inputs, juce::AudioChannelSet output)
{
    // Builds a layout from nothing instead of from a processor, so the number of buses can be
    // wrong on purpose. An empty list of inputs gives a layout with one output bus and no input
    // bus at all.
    Layout layout;
    for (const auto& set : inputs)
        layout.inputBuses.add (set);
    layout.outputBuses.add (output);
    return layout;
}

TEST (ProcessorBusesTest, MainBusLayouts)
{
    // One pair of main channel sets and whether the processor must take it.
    struct Case
    {
        const char* what;
        juce::AudioChannelSet input, output;
        bool supported;
    };

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();
    const auto three = juce::AudioChannelSet::createLCR();

    // Accepted are mono or stereo into stereo, and mono into mono. Stereo into mono is refused,
    // and so are a disabled main bus on either side and any set of three channels.
    const Case cases[] = {
        { "mono in, stereo out", mono, stereo, true },
        { "stereo in, stereo out", stereo, stereo, true },
        { "mono in, mono out", mono, mono, true },
        { "stereo in, mono out", stereo, mono, false },
        { "disabled in, stereo out", disabled, stereo, false },
        { "disabled in, mono out", disabled, mono, false },
        { "stereo in, disabled out", stereo, disabled, false },
        { "three channels in", three, three, false },
        { "stereo in, three out", stereo, three, false },
    };

    // An amp-designer build, a plain single product and the build with a sidechain: the rule for
    // the main buses is the same for all three.
    for (const char* id : { "strovane", "comp", "roruz" })
    {
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (id) + ": " + c.what);
            // Starting from the processor's own layout keeps the bus count right, so a refusal
            // comes from the channel sets and not from the count. The sidechain of "roruz" stays
            // disabled here.
            auto layout = processor.getBusesLayout();
            layout.inputBuses.getReference (0) = c.input;
            layout.outputBuses.getReference (0) = c.output;
            EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported);
        }
    }

    // From here on isBusesLayoutSupported is mostly called directly. It then receives layouts
    // whose bus count JUCE's checkBusesLayoutSupported would have turned away first.
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    EXPECT_TRUE (processor.isBusesLayoutSupported (makeLayout ({ mono }, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (makeLayout ({ stereo }, mono)));
    // With no input bus in the list, and in the next call no output bus either, the method has to
    // refuse without relying on a first entry being there.
    EXPECT_FALSE (processor.isBusesLayoutSupported (makeLayout ({}, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (Layout {}));
    // A layout with a second input bus does not match this build's bus count.
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout ({ stereo, stereo }, stereo)));
}

// The sidechain is optional, so a disabled one must be accepted just like mono and stereo.
TEST (ProcessorBusesTest, GateSidechainLayouts)
{
    struct Case
    {
        const char* what;
        juce::AudioChannelSet sidechain;
        bool supported;
    };

    // Two different sets with three channels and one with four are refused; no more than two
    // channels are taken.
    const Case cases[] = {
        { "disabled", juce::AudioChannelSet::disabled(), true },
        { "mono", juce::AudioChannelSet::mono(), true },
        { "stereo", juce::AudioChannelSet::stereo(), true },
        { "three channels", juce::AudioChannelSet::createLCR(), false },
        { "three discrete channels", juce::AudioChannelSet::discreteChannels (3), false },
        { "quadraphonic", juce::AudioChannelSet::quadraphonic(), false },
    };

    const zarnel::test::ScopedBuildProduct build ("roruz");
    Processor processor;
    const auto stereo = juce::AudioChannelSet::stereo();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The first call also passes JUCE's check of the bus count, the second goes straight to
        // the processor's rule and has a mono main input, which must make no difference to the
        // sidechain's verdict.
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout ({ stereo, c.sidechain }, stereo)), c.supported);
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout ({ juce::AudioChannelSet::mono(), c.sidechain }, stereo)),
                   c.supported);
        // A good sidechain does not rescue a bad main bus.
        EXPECT_FALSE (processor.isBusesLayoutSupported (makeLayout ({ stereo, c.sidechain }, juce::AudioChannelSet::mono())));
    }

    // The processor takes an accepted sidechain layout.
    EXPECT_TRUE (processor.setBusesLayout (makeLayout ({ stereo, juce::AudioChannelSet::mono() }, stereo)));
    EXPECT_TRUE (processor.getBus (true, 1)->isEnabled());
    // Two channels of the stereo main input plus one of the mono sidechain.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 3);
}

//==============================================================================
// Preparation.

TEST (ProcessorPrepareTest, BlockSizeAndRate)
{
    // What prepareToPlay is given and what the processor must then use.
    struct Case
    {
        double rate;
        int block;
        double expectedRate;
        int expectedBlock;
    };

    // A block size below 1 becomes 1, and a rate that is not above 0 becomes 44100. The NaN row
    // matters because a test such as rate <= 0 is false for NaN and would let it through.
    const Case cases[] = {
        { 48000.0, 0, 48000.0, 1 },
        { 48000.0, -5, 48000.0, 1 },
        { 44100.0, 512, 44100.0, 512 },
        { 0.0, 256, 44100.0, 256 },
        { -48000.0, 256, 44100.0, 256 },
        { std::numeric_limits<double>::quiet_NaN(), 128, 44100.0, 128 },
        { 96000.0, 4096, 96000.0, 4096 },
    };

    // One build with an oversampled amp and one whose latency comes from the pitch shifter, so the
    // fallback rate has to reach both latency calculations.
    for (const char* id : { "strovane", "transpose" })
    {
        const zarnel::test::ScopedBuildProduct build (id);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (id) + " rate " + juce::String (c.rate) + " block " + juce::String (c.block));
            Processor processor;
            processor.prepareToPlay (c.rate, c.block);
            settleChainOrder (processor);

            // sampleRate and blockSize are the processor's own fields, holding the corrected
            // values and not the raw arguments.
            EXPECT_DOUBLE_EQ (processor.sampleRate, c.expectedRate);
            EXPECT_EQ (processor.blockSize, c.expectedBlock);
            EXPECT_EQ (processor.getLatencySamples(), processor.computeLatencySamples());

            auto* track = processor.getTrackProcessor();
            // Fatal because the pointer is used in the next lines.
            ASSERT_NE (track, nullptr);
            EXPECT_DOUBLE_EQ (track->sampleRate, c.expectedRate);
            EXPECT_EQ (track->blockSize, c.expectedBlock);

            // Blocks smaller and larger than the announced size are processed: the single product
            // (no effect unit yet) passes them through, the amp designer plays them.
            juce::Random random (7);
            juce::MidiBuffer midi;
            // 480 is above several of the announced sizes, such as 1, 128 and 256, and below 512
            // and 4096, so the same loop covers blocks that are too long and blocks that are
            // short.
            for (int n : { 1, 64, 480 })
            {
                juce::AudioBuffer<float> buffer (2, n);
                fillNoise (buffer, random);
                // Copied before the call, because processBlock overwrites the buffer and the
                // comparison needs the untouched input.
                juce::AudioBuffer<float> input (buffer);
                processor.processBlock (buffer, midi);

                expectProcessedBlock (buffer, input, 1);
                // A one-sample block may still hold nothing but delayed silence from the settling
                // phase, so sound is demanded from 64 samples on.
                if (! Processor::isSingleProductBuild() && n >= 64)
                    EXPECT_GT (buffer.getMagnitude (0, 0, n), 0.0f);
            }
        }
    }
}

TEST (ProcessorPrepareTest, TrackProcessorIsMadeOnceAndFollowsTheRate)
{
    // Covers both kinds of build. The processor keeps a second processor of its own type, and this
    // test follows that object through repeated preparation.
    for (const char* id : { "hub", "strovane", "roruz", "eq3" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        EXPECT_FALSE (processor.isTrackProcessor);
        // It does not exist until the first prepareToPlay, so code that runs earlier has to expect
        // a null pointer.
        EXPECT_EQ (processor.getTrackProcessor(), nullptr);

        processor.prepareToPlay (44100.0, 512);
        auto* track = processor.getTrackProcessor();
        ASSERT_NE (track, nullptr);
        EXPECT_TRUE (track->isTrackProcessor);
        // The second processor must not make one of its own; otherwise each preparation would
        // start another inside it without end.
        EXPECT_EQ (track->getTrackProcessor(), nullptr);
        EXPECT_EQ (track->productIndex.load(), processor.productIndex.load());
        EXPECT_EQ (track->getFxChain(), processor.getFxChain());

        processor.prepareToPlay (96000.0, 128);
        // The same address as before: preparing again reuses the object, so a pointer taken
        // earlier stays valid while the processor lives.
        EXPECT_EQ (processor.getTrackProcessor(), track);
        EXPECT_DOUBLE_EQ (track->sampleRate, 96000.0);
        // getSampleRate and getBlockSize are JUCE's own record, separate from the fields checked
        // beside them. Both have to be set, or code that asks JUCE would see old values.
        EXPECT_DOUBLE_EQ (track->getSampleRate(), 96000.0);
        EXPECT_EQ (track->blockSize, 128);
        EXPECT_EQ (track->getBlockSize(), 128);
        EXPECT_EQ (track->getTrackProcessor(), nullptr);

        // Releasing does not drop the second processor. The block size of 0 that follows is
        // corrected to 1 for it as well.
        processor.releaseResources();
        processor.prepareToPlay (48000.0, 0);
        EXPECT_EQ (processor.getTrackProcessor(), track);
        EXPECT_DOUBLE_EQ (track->sampleRate, 48000.0);
        EXPECT_EQ (track->blockSize, 1);
    }
}

TEST (ProcessorPrepareTest, TrackProcessorTakesTheSoundOnPrepare)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    // Neither -20 dB nor the chain below is the default (-6 dB; amp, delay, reverb), so a second
    // processor that merely started with its defaults would fail the checks.
    setParameter (processor, "master", -20.0f);
    processor.setFxChain ({ catalogueIndex ("reverb"), -1 });

    // The settings were made while the second processor did not exist yet, so preparation itself
    // has to copy them over.
    processor.prepareToPlay (48000.0, 256);
    auto* track = processor.getTrackProcessor();
    ASSERT_NE (track, nullptr);
    EXPECT_NEAR (valueOf (*track, "master"), -20.0f, 1.0e-3f);
    EXPECT_EQ (track->getFxChain(), processor.getFxChain());
}

//==============================================================================
// Block callback.

TEST (ProcessorBlockTest, VaryingBlockSizesPassThrough)
{
    for (const char* id : { "hub", "strovane", "transpose", "roruz", "comp", "eq3", "reverb" })
    {
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        // The announced size of 64 is far below the block of 4096 that follows, so the processor
        // cannot count on the host keeping to it.
        processor.prepareToPlay (48000.0, 64);
        settleChainOrder (processor);

        juce::Random random (11);
        // Long and short blocks alternate on one processor, so anything left over by one size
        // meets the next. 65 is one sample past the announced size, and 0 must return without
        // touching anything beyond the empty buffer.
        for (int n : { 1, 3, 4096, 31, 64, 0, 65 })
        {
            SCOPED_TRACE (juce::String (id) + ", block of " + juce::String (n));
            juce::AudioBuffer<float> buffer (2, n);
            fillNoise (buffer, random);
            const juce::AudioBuffer<float> input (buffer);
            juce::MidiBuffer midi;
            // The processor uses up its MIDI input: the buffer must come back empty, or the note
            // would travel on to whatever follows in the host. This holds for the block without
            // samples too.
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);

            processor.processBlock (buffer, midi);

            EXPECT_TRUE (midi.isEmpty());
            EXPECT_TRUE (allFinite (buffer));

            expectProcessedBlock (buffer, input, 1);
            if (! Processor::isSingleProductBuild() && n >= 64)
                EXPECT_GT (buffer.getMagnitude (0, 0, n), 0.0f);
        }
    }
}

TEST (ProcessorBlockTest, MonoInputFillsBothOutputs)
{
    for (const char* id : { "strovane", "transpose", "roruz", "comp" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        // The layout is changed before prepareToPlay, so preparation already sees one input and
        // two outputs.
        ASSERT_TRUE (processor.setBusesLayout (withMainInput (processor, juce::AudioChannelSet::mono())));
        ASSERT_EQ (processor.getMainBusNumInputChannels(), 1);
        ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);
        processor.prepareToPlay (48000.0, 128);
        settleChainOrder (processor);

        juce::Random random (3);
        for (int n : { 128, 7, 1000 })
        {
            // The host hands whatever lies in the second channel; only channel 0 is input.
            juce::AudioBuffer<float> buffer (2, n);
            // Both channels get different noise. If channel 1 were mistaken for input, output 1
            // would not match channel 0 in a pass-through build, and the two outputs could differ
            // in the amp designer.
            fillNoise (buffer, random);
            const juce::AudioBuffer<float> input (buffer);
            juce::MidiBuffer midi;

            processor.processBlock (buffer, midi);

            // Channel 1 is cleared before processing and filled by the chain.
            expectProcessedBlock (buffer, input, 0);
            if (! Processor::isSingleProductBuild())
                EXPECT_GT (buffer.getMagnitude (0, 0, n), 0.0f);
        }
    }
}

TEST (ProcessorBlockTest, NonFiniteInputGivesASilentBlock)
{
    // The position of the one bad sample and its value; all other samples are ordinary noise.
    struct Case
    {
        const char* what;
        int channel, sample;
        float value;
    };

    // The last case lies at the very end of the block: in the amp designer the oversampler's
    // delay carries it into the next block, which is then the silent one.
    const Case cases[] = {
        { "NaN in channel 0", 0, 0, std::numeric_limits<float>::quiet_NaN() },
        { "NaN in channel 1", 1, 100, std::numeric_limits<float>::quiet_NaN() },
        { "minus infinity", 1, 17, -std::numeric_limits<float>::infinity() },
        { "infinity in the last sample", 0, 255, std::numeric_limits<float>::infinity() },
    };

    constexpr int n = 256;

    for (const char* id : { "strovane", "transpose" })
    {
        // One processor serves all four cases, so each case also shows that the one before it was
        // fully recovered from.
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        processor.prepareToPlay (48000.0, n);
        settleChainOrder (processor);
        juce::Random random (5);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (id) + ": " + c.what);
            // Clears what the previous case left, so the peak check below belongs to this case.
            processor.inputPeak = 0.0f;
            processor.outputPeak = 0.0f;

            // The bad block, then three good ones.
            std::vector<juce::AudioBuffer<float>> inputs, outputs;
            juce::MidiBuffer midi;

            for (int block = 0; block < 4; ++block)
            {
                juce::AudioBuffer<float> buffer (2, n);
                fillNoise (buffer, random);
                if (block == 0)
                    buffer.setSample (c.channel, c.sample, c.value);

                // push_back copies the buffer, bad sample included, before processBlock overwrites
                // it.
                inputs.push_back (buffer);
                processor.processBlock (buffer, midi);
                outputs.push_back (buffer);

                EXPECT_TRUE (allFinite (buffer)) << "block " << block;
                // The cell keeps a running maximum, so an infinity that got in once would stay
                // until someone reset it.
                EXPECT_TRUE (std::isfinite (processor.outputPeak.load()));
            }

            // The margin of 64 samples leaves room for the oversampler's delay. Samples 0, 100 and
            // 17 lie below 256 - 64 = 192; sample 255 does not and may spill into the next block.
            const bool wellInside = c.sample < n - 64;
            // If the first output is all zeros the reset happened there; otherwise it is taken to
            // be in block 1, and the check below proves it.
            const int silentBlock = outputs[0].getMagnitude (0, n) == 0.0f ? 0 : 1;

            // A build that passes its input through has no delay, so even the very last sample
            // must silence its own block.
            if (buildPassesThrough() || wellInside)
                EXPECT_EQ (silentBlock, 0);

            // The whole block is muted in both channels, including the samples that came before
            // the bad one.
            EXPECT_EQ (outputs[(size_t) silentBlock].getMagnitude (0, n), 0.0f);

            // The blocks after the silent one play again, once the reported latency (which the
            // reset emptied) has passed.
            for (int block = silentBlock + 1; block < 4; ++block)
            {
                SCOPED_TRACE ("block " + juce::String (block));

                expectProcessedBlock (outputs[(size_t) block], inputs[(size_t) block], 1);
                // For transpose the latency is 498: one block after the silent one 256 samples
                // have passed, which is too few, and after two it is 512, so sound is demanded
                // from there on.
                if ((block - silentBlock) * n > processor.getLatencySamples())
                    EXPECT_GT (outputs[(size_t) block].getMagnitude (0, 0, n), 1.0e-3f);
            }
        }
    }
}

TEST (ProcessorBlockTest, PeakCellsTakeTheLargestMagnitude)
{
    for (const char* id : { "strovane", "comp" })
    {
        // The cells are read the way a meter would read them: several blocks are collected, then
        // the value is taken and reset in one step.
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        processor.prepareToPlay (48000.0, 64);
        settleChainOrder (processor);
        processor.inputPeak = 0.0f;
        processor.outputPeak = 0.0f;
        juce::MidiBuffer midi;
        float largestOutput = 0.0f;

        // The largest value stands in the middle, so a cell that kept the first or the last block
        // would give 0.25 or 0.5 instead of 0.75.
        for (float peak : { 0.25f, 0.75f, 0.5f })
        {
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            // The sign is negative to show that the magnitude counts and not the highest sample
            // value.
            buffer.setSample (0, 10, -peak);
            buffer.setSample (1, 20, 0.9f); // the cells measure channel 0 only
            processor.processBlock (buffer, midi);
            largestOutput = std::max (largestOutput, buffer.getMagnitude (0, 0, 64));
        }

        EXPECT_FLOAT_EQ (processor.inputPeak.exchange (0.0f), 0.75f);
        // Without this the next comparison could pass with 0 on both sides.
        EXPECT_GT (largestOutput, 0.0f);
        EXPECT_FLOAT_EQ (processor.outputPeak.exchange (0.0f), largestOutput);

        // The single product passes its input through.
        if (buildPassesThrough())
            EXPECT_FLOAT_EQ (largestOutput, 0.75f);

        // An exchange to 0 starts the next measurement afresh.
        juce::AudioBuffer<float> quiet (2, 64);
        quiet.clear();
        quiet.setSample (0, 3, 0.125f);
        processor.processBlock (quiet, midi);
        // 0.125 is well below the earlier 0.75, so it can appear only if the exchange really
        // emptied the cell.
        EXPECT_FLOAT_EQ (processor.inputPeak.load(), 0.125f);
        EXPECT_FLOAT_EQ (processor.outputPeak.load(), quiet.getMagnitude (0, 0, 64));
    }
}

//==============================================================================
// Bypassed blocks.

/** Runs the block sizes through the processor and returns the whole output, channel by channel.
    Blocks whose index is in processedBlocks go through processBlock, all others through
    processBlockBypassed. */
std::vector<std::vector<float>> runBlocks (Processor& processor, const juce::AudioBuffer<float>& input,
                                           const std::vector<int>& sizes, const std::vector<int>& processedBlocks,
                                           int bufferChannels)
{
    // Indexed by channel, then by sample over the whole run. The input needs at least
    // bufferChannels channels and as many samples as the sizes add up to, because each block is
    // copied from the running position.
    std::vector<std::vector<float>> output ((size_t) bufferChannels);
    int position = 0;

    for (size_t block = 0; block < sizes.size(); ++block)
    {
        const int n = sizes[block];
        juce::AudioBuffer<float> buffer (bufferChannels, n);
        for (int channel = 0; channel < bufferChannels; ++channel)
            buffer.copyFrom (channel, 0, input, channel, position, n);

        // A note goes into every block, so both callbacks are held to emptying the MIDI buffer.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, 1.0f), 0);

        // The list holds block indices, not sample positions. An empty list sends the whole run
        // through the bypass.
        if (std::find (processedBlocks.begin(), processedBlocks.end(), (int) block) != processedBlocks.end())
            processor.processBlock (buffer, midi);
        else
            processor.processBlockBypassed (buffer, midi);

        EXPECT_TRUE (midi.isEmpty());

        for (int channel = 0; channel < bufferChannels; ++channel)
            for (int i = 0; i < n; ++i)
                output[(size_t) channel].push_back (buffer.getSample (channel, i));

        position += n;
    }

    return output;
}

/** A ramp of distinct values, different in each channel, so that any shift shows. */
juce::AudioBuffer<float> makeRamp (int channels, int length)
{
    juce::AudioBuffer<float> buffer (channels, length);
    // The ramp starts at 1 / length and not at 0, so its first sample can be told from the silence
    // of an empty delay line. The second channel is negative, which makes swapped channels
    // visible.
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < length; ++i)
            buffer.setSample (channel, i, (channel == 0 ? 1.0f : -1.0f) * (float) (i + 1) / (float) length);
    return buffer;
}

TEST (ProcessorBypassTest, WithoutLatencyTheInputPassesUnchanged)
{
    for (const char* id : { "comp", "roruz", "reverb" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        processor.prepareToPlay (48000.0, 512);
        // Fatal, since the comparison below without any offset makes sense only at a latency of 0.
        ASSERT_EQ (processor.getLatencySamples(), 0);

        // The sizes add up to 2661, the length of the ramp. The last block is four times the
        // announced 512.
        const std::vector<int> sizes { 512, 100, 1, 2048 };
        const auto input = makeRamp (2, 2661);
        const auto output = runBlocks (processor, input, sizes, {}, 2);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output[(size_t) channel][(size_t) i], input.getSample (channel, i))
                    << "channel " << channel << " sample " << i;
    }
}

TEST (ProcessorBypassTest, TransposeBuildDelaysByTheReportedLatency)
{
    // A shift, which sets the latency, and a run of blocks of which some may go through
    // processBlock.
    struct Case
    {
        const char* what;
        float shift;
        std::vector<int> sizes;
        std::vector<int> processedBlocks;
    };

    // The latencies are 498, 1396, 388 and 892 samples. The rows mix blocks shorter and longer
    // than the latency, and the last two switch between normal and bypassed processing.
    const Case cases[] = {
        { "default shift", -2.0f, { 512, 512, 100, 1, 300, 512, 512 }, {} },
        { "octave up, long and short blocks", 12.0f, { 1, 2, 700, 512, 1500, 3, 512 }, {} },
        { "processed blocks first", 0.0f, { 512, 256, 512, 512, 64 }, { 0, 1 } },
        { "processed block between", -12.0f, { 400, 512, 333, 512, 512 }, { 1 } },
    };

    const zarnel::test::ScopedBuildProduct build ("transpose");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Processor processor;
        // Set before prepareToPlay, so that the latency reported to the host already belongs to
        // this shift. The bypass delay has to match that reported number.
        setParameter (processor, "transposeShift", c.shift);
        processor.prepareToPlay (48000.0, 512);

        const int latency = processor.getLatencySamples();
        ASSERT_EQ (latency, processor.computeLatencySamples());
        ASSERT_EQ (latency, expectedTransposeLatency (48000.0, c.shift));
        ASSERT_GT (latency, 0);
        settleChainOrder (processor);

        int total = 0;
        for (int n : c.sizes)
            total += n;
        // The run must be longer than the latency by more than one usual block, or the check would
        // see little besides the leading silence.
        ASSERT_GT (total, latency + 512);

        const auto input = makeRamp (2, total);
        const auto output = runBlocks (processor, input, c.sizes, c.processedBlocks, 2);

        int blockStart = 0;
        for (size_t block = 0; block < c.sizes.size(); ++block)
        {
            const bool processed = std::find (c.processedBlocks.begin(), c.processedBlocks.end(), (int) block)
                                   != c.processedBlocks.end();

            for (int i = blockStart; i < blockStart + c.sizes[block]; ++i)
            {
                for (int channel = 0; channel < 2; ++channel)
                {
                    // Processed blocks pass through while the effect has no unit; bypassed ones
                    // give the input L samples back.
                    if (processed && ! buildPassesThrough())
                        continue;

                    // The position i counts over the whole run, so processed blocks must feed the
                    // delay lines as well. In the third row bypass starts at sample 768 and
                    // expects input sample 768 - 388 = 380, which arrived in a processed block.
                    // Before the latency has passed the lines give zeros.
                    const float expected = processed ? input.getSample (channel, i)
                                                     : (i >= latency ? input.getSample (channel, i - latency) : 0.0f);
                    ASSERT_EQ (output[(size_t) channel][(size_t) i], expected)
                        << "block " << block << " channel " << channel << " sample " << i;
                }
            }

            blockStart += c.sizes[block];
        }
    }
}

TEST (ProcessorBypassTest, SurplusOutputsAreSilent)
{
    // One build without latency and one with it, so the rule for the surplus channel is checked on
    // both ways through the bypass.
    for (const char* id : { "comp", "transpose" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        // With one input and two outputs the second buffer channel has no input behind it. Bypass
        // must silence it, while processBlock fills both outputs from the mono input.
        ASSERT_TRUE (processor.setBusesLayout (withMainInput (processor, juce::AudioChannelSet::mono())));
        processor.prepareToPlay (48000.0, 512);
        const int latency = processor.getLatencySamples();

        // The second channel holds noise that the host left there.
        const std::vector<int> sizes { 512, 512, 256, 512 };
        auto input = makeRamp (2, 1792);
        juce::Random random (9);
        // Values from 0.5 up to 1.5 cannot be 0, so any sample that leaks through breaks the check
        // for silence.
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (1, i, random.nextFloat() + 0.5f);

        const auto output = runBlocks (processor, input, sizes, {}, 2);

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const float expected = i >= latency ? input.getSample (0, i - latency) : 0.0f;
            ASSERT_EQ (output[0][(size_t) i], expected) << "sample " << i;
            ASSERT_EQ (output[1][(size_t) i], 0.0f) << "sample " << i;
        }
    }
}

TEST (ProcessorBypassTest, BlockTooLongForTheLinesPassesUndelayed)
{
    // At 48000 Hz and 512 the lines hold 16384 samples; a block that does not fit with the
    // latency in front passes undelayed instead of reading past the history.
    const zarnel::test::ScopedBuildProduct build ("transpose");
    Processor processor;
    processor.prepareToPlay (48000.0, 512);
    const int latency = processor.getLatencySamples();
    ASSERT_GT (latency, 0);

    // One sample more than fits: with the default latency of 498 this is 15887, and 15887 + 498 =
    // 16385. Changing the prepared size or the line length means changing the number here.
    const int n = 16384 - latency + 1;
    auto buffer = makeRamp (2, n);
    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    EXPECT_TRUE (allFinite (buffer));
    // The start of the block would be zeros if it had been delayed, so equality from sample 0 on
    // proves the undelayed path.
    expectChannelEquals (buffer, 0, input, 0);
    expectChannelEquals (buffer, 1, input, 1);
}

//==============================================================================
// Host state.

class ProcessorStateTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P (ProcessorStateTest, RestoresParametersAndChainIntoAFreshProcessor)
{
    const zarnel::test::ScopedBuildProduct build (GetParam());
    Processor source;

    // Legal values only: a toggle or a choice keeps the normalised value it was given but saves
    // the value it stands for.
    juce::Random random (1234);
    for (auto* parameter : source.getParameters())
    {
        // The cast is needed for the conversions between 0..1 and the real unit, which the plain
        // parameter class does not offer.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        // Going to the real unit and back snaps the random number to a legal one. A choice of
        // three given 0.4 becomes 0.8, then index 1, then 0.5, which is also what a restore can
        // give back.
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (random.nextFloat())));
    }

    // The order differs from the default and has the amp in second place, so a restore that fell
    // back to the default chain would be noticed.
    const zarnel::fx::ChainOrder chain { catalogueIndex ("roruz"), -1, catalogueIndex ("chorus"), catalogueIndex ("delay") };
    source.setFxChain (chain);
    ASSERT_EQ (source.getFxChain(), chain);

    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    // The binary header alone takes 8 bytes, so anything above that means there is content.
    ASSERT_GT (blob.getSize(), 8u);

    Processor target;
    // Fatal because the values are matched by index below.
    ASSERT_EQ (target.getParameters().size(), source.getParameters().size());
    const int versionBefore = target.chainVersion.load();
    target.setStateInformation (blob.getData(), (int) blob.getSize());

    const auto expected = normalisedValues (source);
    const auto restored = normalisedValues (target);
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::abs (expected[i] - restored[i]) > 1.0e-4f)
        {
            // Counts every difference but prints the first five, as a broken restore could
            // otherwise report all parameters one by one.
            if (++differing <= 5)
                ADD_FAILURE() << source.getParameters()[(int) i]->getName (64) << ": " << restored[i]
                              << " instead of " << expected[i];
        }
    EXPECT_EQ (differing, 0);

    EXPECT_EQ (target.getFxChain(), chain);
    // The version is how others notice a new chain, so a restore has to raise it.
    EXPECT_GT (target.chainVersion.load(), versionBefore);

    // A second save gives the same values again.
    Processor again;
    juce::MemoryBlock second;
    target.getStateInformation (second);
    again.setStateInformation (second.getData(), (int) second.getSize());
    // Compared with the first source again and not with the target, so small losses that add up
    // over two saves would show.
    const auto roundTwice = normalisedValues (again);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (roundTwice[i], expected[i], 1.0e-4f) << source.getParameters()[(int) i]->getName (64);
    EXPECT_EQ (again.getFxChain(), chain);
}

// The build id serves as the test name here too, so it must consist of characters that GoogleTest
// allows in names.
INSTANTIATE_TEST_SUITE_P (SomeBuilds, ProcessorStateTest,
                          ::testing::Values ("hub", "strovane", "transpose", "roruz", "eq3", "delay"),
                          [] (const ::testing::TestParamInfo<const char*>& info)
                          { return std::string (info.param); });

/** Everything a restore could change, to compare before and after. */
struct Snapshot
{
    std::vector<float> values;
    zarnel::fx::ChainOrder chain;
    // Reveals a restore that applied the same chain again: the order would be equal, but the
    // version would have gone up.
    int chainVersion;
    // Covers the state tree itself, including entries that no parameter value shows.
    juce::String stateXml;

    // copyState first writes pending parameter values into the tree. Both snapshots do so, which
    // keeps the two texts comparable. It is also why the processor is not taken as const.
    explicit Snapshot (Processor& p)
        : values (normalisedValues (p)),
          chain (p.getFxChain()),
          chainVersion (p.chainVersion.load()),
          stateXml (p.parameters.copyState().toXmlString())
    {
    }
};

TEST (ProcessorStateInvalidTest, BadDataChangesNothing)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    // A valid blob of a different sound, to cut and to rename.
    Processor other;
    // These values differ from those of the processor under test, so even a partly applied blob
    // would change something.
    setParameter (other, "master", -50.0f);
    setParameter (other, "drive", 0.95f);
    other.setFxChain ({ catalogueIndex ("fuzz"), -1 });
    juce::MemoryBlock valid;
    other.getStateInformation (valid);
    ASSERT_GT (valid.getSize(), 100u);

    auto foreign = stateXml (other);
    ASSERT_NE (foreign, nullptr);
    // The content stays intact and only the root's name is wrong, so the refusal must come from
    // checking the name and not from a parse error.
    foreign->setTagName ("OTHER");
    const auto foreignBlob = toBlob (*foreign);

    juce::XmlElement empty ("OTHER");
    const auto emptyForeignBlob = toBlob (empty);

    juce::MemoryBlock randomBytes (4096);
    juce::Random random (99);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    // JUCE's header followed by a length far beyond the data and then garbage.
    juce::MemoryBlock badHeader (valid.getData(), 8);
    badHeader.append (randomBytes.getData(), 200);
    // The second 32-bit word of the header is the length. It now claims over two billion bytes
    // while the block holds 8 + 200, so the reader must go by the real size.
    static_cast<juce::uint32*> (badHeader.getData())[1] = 0x7fffffff;

    // Gives the empty blob an address that is not null, which keeps that case apart from the null
    // pointer cases.
    const char zero = 0;

    struct Case
    {
        const char* what;
        const void* data;
        int size;
    };

    // The rows only point into the blocks above, so those have to outlive the loop. The cut blobs
    // keep a valid header and fail later, in the length or in the XML, while the null and negative
    // sizes must be refused before any byte is read.
    const Case cases[] = {
        { "null pointer", nullptr, 0 },
        { "null pointer with a size", nullptr, 128 },
        { "empty blob", &zero, 0 },
        { "negative size", valid.getData(), -5 },
        { "header only", valid.getData(), 8 },
        { "one byte past the header", valid.getData(), 9 },
        { "half a blob", valid.getData(), (int) valid.getSize() / 2 },
        { "all but the closing tag", valid.getData(), (int) valid.getSize() - 12 },
        { "random bytes", randomBytes.getData(), (int) randomBytes.getSize() },
        { "header with a bad length", badHeader.getData(), (int) badHeader.getSize() },
        { "foreign root with parameters", foreignBlob.getData(), (int) foreignBlob.getSize() },
        { "foreign empty root", emptyForeignBlob.getData(), (int) emptyForeignBlob.getSize() },
    };

    Processor processor;
    setParameter (processor, "master", -20.0f);
    setParameter (processor, "bass", 0.8f);
    processor.setFxChain ({ -1, catalogueIndex ("reverb") });
    // Prepared on purpose, since a host may hand over state while the processor is ready to play.
    processor.prepareToPlay (48000.0, 256);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Taken anew for every case, so a change is blamed on the case that made it.
        const Snapshot before (processor);
        processor.setStateInformation (c.data, c.size);
        const Snapshot after (processor);

        // Exact equality is right here: refused data must not write at all, not even the same
        // values with a rounding error.
        EXPECT_EQ (after.values, before.values);
        EXPECT_EQ (after.chain, before.chain);
        EXPECT_EQ (after.chainVersion, before.chainVersion);
        EXPECT_EQ (after.stateXml, before.stateXml);
        EXPECT_NEAR (valueOf (processor, "master"), -20.0f, 1.0e-3f);
    }

    // The processor still works and a good blob still restores.
    processor.setStateInformation (valid.getData(), (int) valid.getSize());
    // Proves that the refusals above did not come from a processor that had stopped restoring
    // altogether.
    EXPECT_NEAR (valueOf (processor, "master"), -50.0f, 1.0e-3f);
    EXPECT_EQ (processor.getFxChain(), other.getFxChain());
}

TEST (ProcessorStateValuesTest, OutOfRangeIsClampedAndNonNumbersGiveTheDefault)
{
    // The text goes into the saved state as it stands. "1e30" is a finite number and is clamped to
    // the upper limit of 12, while "1e999" overflows to infinity and is treated like "nan" or
    // "abc", which gives the default of -6.
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };

    // "master" runs from -60 to +12 dB with -6 dB as default; "quality" is a choice of three,
    // default "2x"; "drive" runs from 0 to 1 with 0.4 as default.
    const Case cases[] = {
        { "master", "100", 12.0f },
        { "master", "-1000", -60.0f },
        { "master", "1e30", 12.0f },
        { "quality", "7", 2.0f },
        { "quality", "-3", 0.0f },
        { "drive", "2.5", 1.0f },
        { "master", "nan", -6.0f },
        { "master", "NaN", -6.0f },
        { "master", "abc", -6.0f },
        { "master", "", -6.0f },
        { "master", "inf", -6.0f },
        { "master", "1e999", -6.0f },
        { "master", "-1e999", -6.0f },
        { "quality", "nan", 1.0f },
        { "drive", "none", 0.4f },
    };

    for (const char* build : { "strovane", "comp" })
    {
        const zarnel::test::ScopedBuildProduct scope (build);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (build) + ": " + c.id + " = \"" + c.text + "\"");
            Processor source;
            // Serves as the control value: one unreadable entry must not keep its neighbours from
            // being restored.
            setParameter (source, "bass", 0.9f);
            auto xml = stateXml (source);
            ASSERT_NE (xml, nullptr);
            auto* param = findParam (*xml, c.id);
            ASSERT_NE (param, nullptr);
            // Edits the saved element in place, which allows texts that the processor itself would
            // not write.
            param->setAttribute ("value", c.text);
            const auto blob = toBlob (*xml);

            // The target starts away from both the default and the clamp limits.
            Processor target;
            setParameter (target, "master", -30.0f);
            setParameter (target, "quality", 0.0f);
            setParameter (target, "drive", 0.1f);
            target.setStateInformation (blob.getData(), (int) blob.getSize());

            EXPECT_NEAR (valueOf (target, c.id), c.expected, 1.0e-4f);
            // The normalised value is checked as well, since a NaN there would reach the host even
            // if the raw value looked right.
            EXPECT_TRUE (std::isfinite (target.parameters.getParameter (c.id)->getValue()));
            EXPECT_NEAR (valueOf (target, "bass"), 0.9f, 1.0e-4f);
        }
    }
}

TEST (ProcessorStateValuesTest, MissingParametersTakeTheirDefaults)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");

    Processor source;
    setParameter (source, "bass", 0.9f);
    setParameter (source, "master", -50.0f);
    setParameter (source, "drive", 0.95f);
    auto xml = stateXml (source);
    ASSERT_NE (xml, nullptr);

    // "bass" stays in the state, so the test can tell defaults for the missing entries from a
    // restore that reset everything.
    for (const char* id : { "master", "drive" })
    {
        auto* param = findParam (*xml, id);
        ASSERT_NE (param, nullptr) << id;
        // The second argument deletes the element, so param must not be used after this line.
        xml->removeChildElement (param, true);
    }
    const auto blob = toBlob (*xml);

    // The target starts away from the defaults ("master" -6 dB, "drive" 0.4, "bass" 0.5).
    Processor target;
    setParameter (target, "master", -20.0f);
    setParameter (target, "drive", 0.1f);
    setParameter (target, "bass", 0.2f);

    // A host saves now and then; the values have reached the tree before the restore.
    juce::MemoryBlock earlier;
    // The call is made for its side effect of writing the target's own -20 dB, 0.1 and 0.2 into
    // its tree. The restore then has to replace those entries and must not let them stand in for
    // the missing ones.
    target.getStateInformation (earlier);

    target.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_NEAR (valueOf (target, "master"), -6.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (target, "drive"), 0.4f, 1.0e-4f);
    EXPECT_NEAR (valueOf (target, "bass"), 0.9f, 1.0e-4f);

    // The restored sound saves as it now is.
    juce::MemoryBlock saved;
    // The defaults must have reached the saved state too, not just the live values.
    target.getStateInformation (saved);
    Processor reopened;
    // Starts away from -6 dB, so the value read below has to come from the restore.
    setParameter (reopened, "master", -40.0f);
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (valueOf (reopened, "master"), -6.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (reopened, "drive"), 0.4f, 1.0e-4f);
    EXPECT_NEAR (valueOf (reopened, "bass"), 0.9f, 1.0e-4f);

    // A root without any PARAM child gives every parameter its default and still applies the chain.
    juce::XmlElement bare ("PARAMS");
    // Two valid tokens in an order that is not the default; "amp" is the text for -1.
    bare.setAttribute ("fxChain", "delay,amp");
    const auto bareBlob = toBlob (bare);
    target.setStateInformation (bareBlob.getData(), (int) bareBlob.getSize());

    // An untouched processor of the same build supplies the defaults, so no list of them has to be
    // kept here.
    Processor fresh;
    const auto defaults = normalisedValues (fresh);
    const auto restored = normalisedValues (target);
    ASSERT_EQ (restored.size(), defaults.size());
    for (size_t i = 0; i < defaults.size(); ++i)
        ASSERT_NEAR (restored[i], defaults[i], 1.0e-4f) << target.getParameters()[(int) i]->getName (64);
    EXPECT_EQ (target.getFxChain(), (zarnel::fx::ChainOrder { catalogueIndex ("delay"), -1 }));
}

TEST (ProcessorStateValuesTest, StateWithoutChainGetsTheDefaultChain)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor source;
    auto xml = stateXml (source);
    ASSERT_NE (xml, nullptr);
    xml->removeAttribute ("fxChain");
    const auto blob = toBlob (*xml);

    Processor target;
    // Gives the target a chain that is not the default, so that keeping the old one would be
    // noticed.
    target.setFxChain ({ catalogueIndex ("fuzz") });
    target.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (target.getFxChain(), (zarnel::fx::ChainOrder { -1, 16, 17 }));
}

//==============================================================================
// Chain order.

TEST (ProcessorChainTest, FreshProcessorPlaysAmpDelayReverb)
{
    // The other tests write the default chain as { -1, 16, 17 }. If the catalogue is reordered,
    // these two lines fail first and show why those literals no longer fit.
    EXPECT_EQ (zarnel::fx::findEffectIndex ("delay"), 16);
    EXPECT_EQ (zarnel::fx::findEffectIndex ("reverb"), 17);

    for (const char* id : { "hub", "strovane", "comp", "roruz" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        EXPECT_EQ (processor.getFxChain(), (zarnel::fx::ChainOrder { -1, 16, 17 }));
        // The engine must hold the same order as the processor from the start, before any
        // preparation.
        EXPECT_EQ (processor.fxEngine.getOrder(), processor.getFxChain());
        // Construction applies the default chain once, and that already counts as the first
        // version.
        EXPECT_EQ (processor.chainVersion.load(), 1);
    }
}

TEST (ProcessorChainTest, SetFxChainKeepsOnlyKnownEntries)
{
    // The first index that is no longer valid, which is the boundary tested below.
    const int size = (int) zarnel::fx::getEffectCatalogue().size();
    const int fuzz = catalogueIndex ("fuzz"), delay = catalogueIndex ("delay");

    struct Case
    {
        const char* what;
        zarnel::fx::ChainOrder order, expected;
    };

    // Unknown indices are dropped, and of repeated entries the first stays: { delay, -1, delay,
    // -1, fuzz } becomes { delay, -1, fuzz }. If the amp is absent afterwards it is put in front,
    // so an order with nothing valid still gives { -1 }.
    const Case cases[] = {
        { "known entries", { fuzz, -1, delay }, { fuzz, -1, delay } },
        { "index past the catalogue", { -1, size, fuzz, 99 }, { -1, fuzz } },
        { "negative indices", { -2, fuzz, -100, -1 }, { fuzz, -1 } },
        { "repeats", { delay, -1, delay, -1, fuzz }, { delay, -1, fuzz } },
        { "no amp", { fuzz, delay }, { -1, fuzz, delay } },
        { "nothing valid", { size, -7 }, { -1 } },
        { "empty", {}, { -1 } },
    };

    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int version = processor.chainVersion.load();
        processor.setFxChain (c.order);
        EXPECT_EQ (processor.getFxChain(), c.expected);
        EXPECT_EQ (processor.fxEngine.getOrder(), c.expected);
        // One call raises the version by one, however many entries were dropped.
        EXPECT_EQ (processor.chainVersion.load(), version + 1);

        // The stored text is what gets saved, so it must not carry unknown entries, and parsing it
        // must lead to the same chain.
        const auto text = processor.parameters.state.getProperty ("fxChain").toString();
        EXPECT_FALSE (text.contains ("99"));
        EXPECT_EQ (zarnel::fx::parseChainOrder (text), c.expected);
    }

    // An order without the amp is stored without it.
    processor.setFxChain ({ fuzz, delay });
    // The amp is added while reading and not while storing: { fuzz, delay } is kept as
    // "fuzz,delay" and parses to { -1, fuzz, delay }.
    EXPECT_EQ (processor.parameters.state.getProperty ("fxChain").toString(), "fuzz,delay");
}

TEST (ProcessorChainTest, EveryApplyRaisesTheVersionByOne)
{
    // The version counts applications and not differences, so applying an unchanged chain raises
    // it as well. Code that watches it may therefore be told of a chain equal to the one it has.
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    int version = processor.chainVersion.load();

    for (int i = 0; i < 3; ++i)
    {
        processor.applyFxChainFromState();
        EXPECT_EQ (processor.chainVersion.load(), ++version);
    }

    processor.setFxChain (processor.getFxChain());
    EXPECT_EQ (processor.chainVersion.load(), ++version);

    // Removing the property alone does not touch the version; the next apply does, and it falls
    // back to the default order because no text is left.
    processor.parameters.state.removeProperty ("fxChain", nullptr);
    processor.applyFxChainFromState();
    EXPECT_EQ (processor.chainVersion.load(), ++version);
    EXPECT_EQ (processor.getFxChain(), (zarnel::fx::ChainOrder { -1, 16, 17 }));
}

TEST (ProcessorChainTest, LongChainTextStaysWithinTheLimit)
{
    // Every catalogue id three times, the amp twice and unknown names: 80 tokens.
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    juce::StringArray tokens;
    zarnel::fx::ChainOrder expected;

    tokens.add ("amp");
    expected.push_back (-1);
    // Runs through the catalogue backwards, so the result cannot be confused with the catalogue's
    // own order. Later rounds add tokens but nothing to the expectation, as repeats are dropped.
    // The decrement inside the condition lets the unsigned index reach 0 without wrapping around
    // in the body.
    for (int round = 0; round < 3; ++round)
        for (size_t i = catalogue.size(); i-- > 0;)
        {
            tokens.add (catalogue[i].id);
            if (round == 0)
                expected.push_back ((int) i);
        }
    tokens.add ("amp");
    for (int i = 0; i < 6; ++i)
        tokens.add ("nothing" + juce::String (i));
    ASSERT_GT (tokens.size(), 40);

    // The limit applies after repeats and unknown names are gone, and the front of the chain is
    // what stays.
    if (expected.size() > (size_t) zarnel::fx::FxEngine::maxChainLength)
        expected.resize ((size_t) zarnel::fx::FxEngine::maxChainLength);

    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    // Written straight into the state, past the filtering in setFxChain, as an edited or foreign
    // state could contain it.
    processor.parameters.state.setProperty ("fxChain", tokens.joinIntoString (","), nullptr);
    processor.applyFxChainFromState();

    const auto chain = processor.getFxChain();
    EXPECT_LE (chain.size(), (size_t) zarnel::fx::FxEngine::maxChainLength);
    EXPECT_EQ (chain, expected);
    // The engine must get the shortened order too, not just the processor's own copy.
    EXPECT_EQ (processor.fxEngine.getOrder(), expected);
}

//==============================================================================
// Editor.

TEST (ProcessorEditorTest, CreatesAndDeletesAnEditor)
{
    for (const char* id : { "hub", "strovane", "roruz", "eq3" })
    {
        SCOPED_TRACE (id);
        const zarnel::test::ScopedBuildProduct build (id);
        Processor processor;
        EXPECT_TRUE (processor.hasEditor());
        processor.prepareToPlay (48000.0, 256);

        // The caller owns the editor. Being declared after the processor, it would also be
        // destroyed before it if a fatal check left the loop early.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_NE (dynamic_cast<StrovaneAudioProcessorEditor*> (editor.get()), nullptr);
        EXPECT_EQ (&editor->processor, &processor);
        // A size above 0 is needed for the snapshot below, which would otherwise have no area to
        // draw.
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        // It paints without a display.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (image.isValid());

        // The processor has to let go of its pointer while the editor still exists, so this comes
        // before the reset.
        processor.editorBeingDeleted (editor.get());
        editor.reset();

        // The processor goes on without it.
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        // Runs a block once the editor is gone, which would bring out a use of it left behind in
        // the audio callback.
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer));
    }
}

} // namespace
