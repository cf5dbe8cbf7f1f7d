// Loads each built VST3 bundle through JUCE's own VST3 hosting and checks what a host sees.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include "HostSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace
{
using zarnel::host::bundleFor;
using zarnel::host::buildName;
using zarnel::host::isAddedByTheWrapper;
using zarnel::host::isMidiControllerParameter;
using zarnel::host::isProgramParameter;

/** What a direct instance of the build presents, read from zarnel_describe. */
struct Expected
{
    // One "param" line. The map key is the id the host sees, while the id in here is the
    // processor's own; findHosted translates from the second to the first.
    struct Param
    {
        bool automatable = false;
        // Normalised to 0..1, as it is compared with the hosted getDefaultValue() and getValue().
        float defaultValue = 0.0f;
        juce::String id;
    };

    juce::String name;
    std::map<juce::String, Param> params; // by VST3 parameter id
    // Keyed by the rate in whole Hz, with the latency in samples.
    std::map<int, int> latencyByRate;
    // In seconds, compared with getTailLengthSeconds().
    double tail = 0.0;
    int inputBuses = 0;
    juce::String enableId; // empty in the standalone and the amp designer
    std::map<int, int> latencyByQuality; // amp designer only, at 48 kHz
    std::map<juce::String, juce::NormalisableRange<float>> ranges; // by VST3 parameter id
    std::map<int, int> latencyByShift; // transpose build only, at 48 kHz
};

// Runs the describe tool for one product and parses its text, one record per line with the kind of
// record as the first word. If the child does not start, the result has empty params, which
// HostTest::SetUp turns into a failure. Lines of an unknown kind, or with fewer words than their
// kind needs, are ignored.
Expected describe (const juce::String& productId)
{
    juce::ChildProcess child;
    Expected expected;

    if (! child.start (juce::StringArray { ZARNEL_DESCRIBE_PATH, productId }))
        return expected;

    // The output is read to its end before the wait: a child that fills its pipe while nobody
    // reads would block and never finish.
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // Splits at each single space, so a doubled space would give an empty token and shift the
        // ones after it. An empty line gives no tokens.
        auto tokens = juce::StringArray::fromTokens (line, " ", "");

        if (tokens.isEmpty())
            continue;

        // A product name may contain spaces, so it is cut from the line itself and not taken from
        // a token. As an example of the other kinds, "param 77 1 0.5 gateOn" stores under key "77"
        // an automatable parameter with default 0.5 and processor id "gateOn".
        if (tokens[0] == "name")
            expected.name = line.fromFirstOccurrenceOf (" ", false, false);
        else if (tokens[0] == "param" && tokens.size() >= 5)
            expected.params[tokens[1]] = { tokens[2] == "1", tokens[3].getFloatValue(), tokens[4] };
        else if (tokens[0] == "latency" && tokens.size() >= 3)
            expected.latencyByRate[tokens[1].getIntValue()] = tokens[2].getIntValue();
        else if (tokens[0] == "tail" && tokens.size() >= 2)
            expected.tail = tokens[1].getDoubleValue();
        else if (tokens[0] == "inputs" && tokens.size() >= 2)
            expected.inputBuses = tokens[1].getIntValue();
        else if (tokens[0] == "quality" && tokens.size() >= 3)
            expected.latencyByQuality[tokens[1].getIntValue()] = tokens[2].getIntValue();
        else if (tokens[0] == "enable" && tokens.size() >= 2)
            expected.enableId = tokens[1];
        else if (tokens[0] == "shifted" && tokens.size() >= 3)
            expected.latencyByShift[tokens[1].getIntValue()] = tokens[2].getIntValue();
        else if (tokens[0] == "range" && tokens.size() >= 7)
            expected.ranges[tokens[1]] = juce::NormalisableRange<float> (tokens[2].getFloatValue(), tokens[3].getFloatValue(),
                                                                         tokens[4].getFloatValue(), tokens[5].getFloatValue(),
                                                                         tokens[6] == "1");
    }

    return expected;
}

// Rejects NaN as well as both infinities; a buffer without samples counts as finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

/** The hosted parameter with this processor parameter id, or null. */
juce::AudioProcessorParameter* findHosted (juce::AudioPluginInstance& instance, const Expected& expected,
                                          const juce::String& id)
{
    // The expected map is keyed by VST3 id, so each hosted id is looked up there and the processor
    // id of the entry is compared. Hosted parameters that the describe tool did not list are
    // passed over.
    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (const auto found = expected.params.find (hosted->getParameterID()); found != expected.params.end()
                && found->second.id == id)
                return parameter;
    return nullptr;
}

/** Sets a hosted parameter to a value in the parameter's own units, given its range. */
void setPlain (juce::AudioProcessorParameter& parameter, float minimum, float maximum, float value)
{
    // The mapping is linear, so it suits only parameters whose range has no skew. With -24..24, a
    // value of 9 becomes 33 / 48 = 0.6875. The maximum must differ from the minimum.
    parameter.setValueNotifyingHost ((value - minimum) / (maximum - minimum));
}

/** Two different tones with a little noise on the two channels, one second at 48 kHz. */
juce::AudioBuffer<float> testSignal (int channels, int length)
{
    juce::AudioBuffer<float> signal (channels, length);
    // The fixed seed makes every call with the same arguments return the same samples, so a test
    // can build the dry signal again for comparison instead of keeping a copy.
    juce::Random random (5);
    // The second channel has twice the frequency of the first, about 440 Hz against 220 Hz at 48
    // kHz. The noise stays within 0.05 either way, so the peak is below 0.66.
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < length; ++i)
            signal.setSample (channel, i, 0.6f * (float) std::sin (0.0288 * (channel + 1) * i)
                                              + 0.1f * (random.nextFloat() - 0.5f));
    return signal;
}

/** Runs a signal through an instance in 256-sample blocks, in place. */
void runThrough (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& signal)
{
    constexpr int block = 256;
    // processBlock works in place, so the buffer needs room for the larger of the input and output
    // channel counts, side chain included.
    const int channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;

    // Only whole blocks are run. A signal of 24000 samples gives 93 blocks, and the 192 samples
    // after them keep the values they came with.
    for (int start = 0; start + block <= signal.getNumSamples(); start += block)
    {
        // Channels that the signal does not fill, such as a side chain, must be silent and not
        // carry the output of the block before.
        buffer.clear();
        // At most two channels are copied in, and the same number is copied back below, so a mono
        // signal or a mono plug-in works too.
        for (int channel = 0; channel < juce::jmin (2, signal.getNumChannels(), channels); ++channel)
            buffer.copyFrom (channel, 0, signal, channel, start, block);
        instance.processBlock (buffer, midi);
        for (int channel = 0; channel < juce::jmin (2, signal.getNumChannels(), channels); ++channel)
            signal.copyFrom (channel, start, buffer, channel, 0, block);
    }
}

// Runs each test once per build. SetUp scans the bundle through the host and asks the describe
// tool about the same product, so test bodies compare two independent views: what the host sees
// and what the processor itself reports.
class HostTest : public ::testing::TestWithParam<HostBuild>
{
protected:
    void SetUp() override
    {
        const auto& build = GetParam();
        const auto bundle = bundleFor (build);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // filled description and a non-empty parameter list.
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        description = *found[0];

        expected = describe (build.id);
        ASSERT_FALSE (expected.params.empty()) << "zarnel_describe gave nothing for " << build.id;
    }

    // Reports a failed load without ending the test, as ASSERT macros need a void function. Each
    // caller therefore asserts that the result is not null before using it.
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate = 44100.0, int block = 512)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    // Not const, as some tests read its maps with operator[], which inserts a zero for a missing
    // key.
    Expected expected;
};

// The name is checked in three places: the scanned description, the describe tool's output and a
// live instance.
TEST_P (HostTest, DescribesTheBuild)
{
    const auto& build = GetParam();
    EXPECT_EQ (description.name, juce::String (build.name));
    EXPECT_EQ (description.manufacturerName, juce::String (ZARNEL_EXPECTED_VENDOR));
    EXPECT_EQ (description.version, juce::String (ZARNEL_EXPECTED_VERSION));
    EXPECT_EQ (description.category, juce::String (build.category));
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (expected.name, juce::String (build.name));

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), juce::String (build.name));
}

// The set of ids has to match in both directions: the sizes are equal, and each expected id is
// found among the hosted ones.
TEST_P (HostTest, ExposesExactlyTheParametersOfItsBuild)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    std::map<juce::String, juce::AudioProcessorParameter*> hosted;
    auto* bypass = instance->getBypassParameter();

    for (auto* parameter : instance->getParameters())
    {
        // These come from the hosting layer and are not in the describe output, so counting them
        // would break the size comparison.
        if (parameter == bypass || isAddedByTheWrapper (*parameter))
            continue;

        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (withId, nullptr);
        hosted[withId->getParameterID()] = parameter;
    }

    // Not fatal, so the loop below can still name an expected parameter that is absent.
    EXPECT_EQ (hosted.size(), expected.params.size());

    int automatable = 0, enabledByDefault = 0;
    for (const auto& [vstId, param] : expected.params)
    {
        const auto found = hosted.find (vstId);
        ASSERT_NE (found, hosted.end()) << param.id;
        EXPECT_EQ (found->second->isAutomatable(), param.automatable) << param.id;
        EXPECT_NEAR (found->second->getDefaultValue(), param.defaultValue, 1.0e-4f) << param.id;
        // The current value of an instance that nobody has touched must equal the default too.
        EXPECT_NEAR (found->second->getValue(), param.defaultValue, 1.0e-4f) << param.id;
        automatable += param.automatable ? 1 : 0;

        // Effect switches are recognised by an id ending in "On". The three excluded ids end the
        // same way but are not counted as a build's own effect.
        if (param.id.endsWith ("On") && param.id != "gateOn" && param.id != "boostOn" && param.id != "filterOn"
            && param.defaultValue >= 0.5f)
            ++enabledByDefault;
    }

    if (juce::String (GetParam().id) == "strovane")
    {
        // The amp designer automates everything and starts with every effect off.
        EXPECT_EQ (automatable, (int) expected.params.size());
        // The counter only rises for switches whose default is at least 0.5, so zero means that no
        // counted effect starts switched on.
        EXPECT_EQ (enabledByDefault, 0);
    }
    else
    {
        // A single-effect plug-in automates its own group only, and switches its own effect on.
        EXPECT_LT (automatable, (int) expected.params.size());
        EXPECT_GT (automatable, 0);
        EXPECT_EQ (enabledByDefault, 1);
    }
}

// Checks the number of buses against the build and the describe output, then asks the instance
// which main bus layouts it would take.
TEST_P (HostTest, BusLayouts)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const bool isGate = juce::String (GetParam().id) == "roruz";
    // Only the gate has a second input bus, its side chain.
    EXPECT_EQ (instance->getBusCount (true), isGate ? 2 : 1);
    EXPECT_EQ (instance->getBusCount (true), expected.inputBuses);
    EXPECT_EQ (instance->getBusCount (false), 1);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    struct Case { juce::AudioChannelSet in, out; bool accepted; };
    const Case cases[] = { { stereo, stereo, true }, { mono, mono, true }, { mono, stereo, true },
                           { stereo, mono, false } };

    for (const auto& c : cases)
    {
        // Each case starts from the current layout and replaces only the first bus on each side,
        // so the gate's side chain keeps its own channel set. The layout is only queried, never
        // applied, so the cases do not affect each other.
        auto layout = instance->getBusesLayout();
        layout.inputBuses.getReference (0) = c.in;
        layout.outputBuses.getReference (0) = c.out;
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// Compares the latency at each rate the describe tool listed, and the tail, which has to be the
// same at all of them.
TEST_P (HostTest, LatencyAndTail)
{
    for (const auto& [rate, latency] : expected.latencyByRate)
    {
        // A new instance for each rate, so no latency reported at an earlier rate can be mistaken
        // for the current one.
        auto instance = instantiate ((double) rate, 512);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay ((double) rate, 512);

        // The plug-in tells the host about a new latency through an asynchronous restart.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (instance->getLatencySamples(), latency) << rate;
        EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), expected.tail);
        instance->releaseResources();
    }
}

// Steps the quality control through each listed index, with a full prepare and release around each
// one.
TEST_P (HostTest, OversamplerLatencyFollowsTheQuality)
{
    if (expected.latencyByQuality.empty())
        GTEST_SKIP() << "single-product builds do not oversample";

    auto instance = instantiate (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    auto* quality = findHosted (*instance, expected, "quality");
    ASSERT_NE (quality, nullptr);

    for (const auto& [index, latency] : expected.latencyByQuality)
    {
        // Three choices spread over 0..1: index 0 gives 0, index 1 gives 0.5 and index 2 gives 1.
        quality->setValueNotifyingHost ((float) index / 2.0f);
        // The quality is set before preparing, so this test covers the latency found at
        // preparation; a change during playback has its own test.
        instance->prepareToPlay (48000.0, 512);
        // Without running the message loop, the host would still hold the latency of the previous
        // index.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (instance->getLatencySamples(), latency) << "quality " << index;
        instance->releaseResources();
    }

    // An index missing from the describe output reads as 0 here, which makes one of these two
    // checks fail.
    EXPECT_GT (expected.latencyByQuality[2], expected.latencyByQuality[1]);
    EXPECT_GT (expected.latencyByQuality[1], 0) << "2x oversampling delays the signal";
}

TEST_P (HostTest, LatencyChangeWhileRunningReachesTheHost)
{
    // A control that changes the latency, moved while the plug-in plays; nothing is re-prepared,
    // so the new latency reaches the host only as the plug-in's own announcement.
    const char* controlId = nullptr;
    // The default range of 0..1 is replaced by the one that belongs to the chosen control, as
    // setPlain needs the true limits.
    float value = 0.0f, minimum = 0.0f, maximum = 1.0f;
    int latency = 0;

    if (! expected.latencyByQuality.empty())
    {
        controlId = "quality";
        value = 2.0f, maximum = 2.0f;
        latency = expected.latencyByQuality[2];
    }
    else if (! expected.latencyByShift.empty())
    {
        controlId = "transposeShift";
        // An octave up: (12 + 24) / 48 gives a normalised 0.75.
        value = 12.0f, minimum = -24.0f, maximum = 24.0f;
        latency = expected.latencyByShift[12];
    }
    else
    {
        GTEST_SKIP() << "no control of this build moves its latency";
    }

    auto instance = instantiate (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    const int before = instance->getLatencySamples();
    // If the latency already had the target value, the final check would pass without any
    // announcement, so the test stops here in that case.
    ASSERT_NE (before, latency);

    // A quarter of a second, played once before and once after the change. The second pass takes
    // the output of the first as its input, which does no harm because only the latency is
    // checked.
    auto signal = testSignal (2, 48000 / 4);
    runThrough (*instance, signal);

    auto* control = findHosted (*instance, expected, controlId);
    ASSERT_NE (control, nullptr) << controlId;
    setPlain (*control, minimum, maximum, value);
    runThrough (*instance, signal);

    // The announcement arrives through the message thread, and this loop is what lets it run
    // before the latency is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (instance->getLatencySamples(), latency);
    instance->releaseResources();
}

// One instance goes through all 18 pairs of rate and block size, so changing the settings of a
// used plug-in is tested along with the processing.
TEST_P (HostTest, ProcessesAtEveryRateAndBlockSize)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // The sizes run from a single sample to 4096 and include 96, which is not a power of two.
        for (int block : { 1, 32, 64, 96, 512, 4096 })
        {
            // The host-side details are updated before prepareToPlay, so both hold the same rate
            // and block size.
            instance->setRateAndBufferSizeDetails (rate, block);
            instance->prepareToPlay (rate, block);

            const int channels = juce::jmax (instance->getTotalNumInputChannels(),
                                             instance->getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, block);
            juce::MidiBuffer midi;
            double phase = 0.0;

            // Runs about 4096 samples per setting but at least two blocks: 4096 blocks of 1, 42
            // blocks of 96, and 2 blocks of 4096.
            for (int repeat = 0; repeat < juce::jmax (2, 4096 / block); ++repeat)
            {
                // The buffer holds the previous output after each call, so it is filled anew every
                // time.
                for (int channel = 0; channel < channels; ++channel)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (channel, i, 0.5f * (float) std::sin (phase + 0.0625 * i));
                // Carries the sine on across the block border, so the input has no jumps there at
                // any block size.
                phase += 0.0625 * block;

                instance->processBlock (buffer, midi);
                ASSERT_TRUE (allFinite (buffer)) << rate << " Hz, block " << block;
            }

            instance->releaseResources();
        }
    }
}

// Gives each parameter a random value in one instance, moves the state to a second one and
// compares the values there with what was sent.
TEST_P (HostTest, StateRoundTrip)
{
    auto first = instantiate();
    ASSERT_NE (first, nullptr);

    // A fixed seed, so a failing set of values comes back on the next run.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::map<juce::String, float> sent; // by VST3 parameter id

    for (auto* parameter : zarnel::host::processorParameters (*first))
    {
        const float value = unit (random);
        parameter->setValueNotifyingHost (value);
        // Values are stored by id and not by position, so the comparison does not depend on the
        // order in which the second instance lists its parameters.
        sent[zarnel::host::idOf (*parameter)] = value;
    }

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // A new instance still has its defaults, so random values can reach it only through the state.
    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // Every parameter comes back as sent, snapped to its own step: a choice or a switch to the
    // nearest of its values, a stepped control to its interval, a continuous one unchanged.
    size_t compared = 0;
    for (auto* parameter : zarnel::host::processorParameters (*second))
    {
        const auto id = zarnel::host::idOf (*parameter);
        const auto found = sent.find (id);
        ASSERT_NE (found, sent.end()) << parameter->getName (64);
        const auto range = expected.ranges.find (id);
        ASSERT_NE (range, expected.ranges.end()) << parameter->getName (64);

        const auto& r = range->second;
        // Goes from normalised to plain units, snaps there, and goes back. For a range of 0..2
        // with interval 1, a sent 0.6 becomes 1.2, snaps to 1 and returns as 0.5.
        const float snapped = r.convertTo0to1 (r.snapToLegalValue (r.convertFrom0to1 (found->second)));
        EXPECT_NEAR (parameter->getValue(), snapped, 1.0e-4f)
            << parameter->getName (64) << " sent as " << found->second;
        ++compared;
    }

    // The loop above shows that each parameter compared had been sent; equal counts show that none
    // of those sent is absent from the second instance.
    EXPECT_EQ (compared, sent.size());

    // Blobs that are not ours change nothing.
    const auto before = second->getParameters()[0]->getValue();
    const char garbage[] = "not a state at all";
    second->setStateInformation (garbage, (int) sizeof (garbage));
    // The first half of a real state, which begins correctly but ends too early.
    second->setStateInformation (state.getData(), (int) state.getSize() / 2);
    EXPECT_FLOAT_EQ (second->getParameters()[0]->getValue(), before);
}

// Feeds damaged states to one prepared instance, then checks that a valid state still restores and
// that audio still runs. The blobs themselves have no expected result beyond the call returning.
TEST_P (HostTest, SurvivesRandomTruncatedAndMutatedStateBlobs)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    // Prepared before the blobs arrive, so they reach an instance that is ready to play, and the
    // audio loop at the end needs no further preparation.
    instance->prepareToPlay (48000.0, 256);

    juce::MemoryBlock valid;
    // Taken before any blob is loaded, this state is both the source of the damaged copies and the
    // reference for the final comparison.
    instance->getStateInformation (valid);
    ASSERT_GT (valid.getSize(), 16u);

    // 50 blobs per build, over 1000 per run of the 26 bundles.
    std::mt19937 random ((unsigned) juce::String (GetParam().id).hashCode());
    std::uniform_int_distribution<int> byte (0, 255);

    // The remainder picks the kind of damage, so 50 rounds give 17 random blobs, 17 cut ones and
    // 16 with changed bytes.
    for (int round = 0; round < 50; ++round)
    {
        juce::MemoryBlock blob;

        switch (round % 3)
        {
            case 0: // random bytes of a random length
            {
                // The length may be 0, so an empty state is possible as well.
                blob.setSize ((size_t) std::uniform_int_distribution<int> (0, 4096) (random));
                for (size_t i = 0; i < blob.getSize(); ++i)
                    blob[i] = (char) byte (random);
                break;
            }
            case 1: // a real blob cut short
                // The upper limit is one below the full size, so the copy is always at least one
                // byte short.
                blob.append (valid.getData(), (size_t) std::uniform_int_distribution<int> (0, (int) valid.getSize() - 1) (random));
                break;
            default: // a real blob with some bytes changed
            {
                blob = valid;
                // Draws 1 to 16 changes and runs exactly that many times. Positions may repeat,
                // and a new byte may equal the old one, so fewer bytes can differ in the end.
                for (int flips = std::uniform_int_distribution<int> (1, 16) (random); --flips >= 0;)
                    blob[(size_t) std::uniform_int_distribution<int> (0, (int) blob.getSize() - 1) (random)] = (char) byte (random);
                break;
            }
        }

        instance->setStateInformation (blob.getData(), (int) blob.getSize());
    }

    // Still a working plug-in: a good state restores and the output stays finite.
    instance->setStateInformation (valid.getData(), (int) valid.getSize());
    juce::MemoryBlock again;
    instance->getStateInformation (again);
    // A byte-for-byte comparison, so saving the same settings twice has to give identical data.
    EXPECT_EQ (again, valid);

    juce::AudioBuffer<float> buffer (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        // The sample index counts on over the blocks, which keeps the sine continuous.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (channel, i, 0.3f * (float) std::sin (0.05 * (block * 256 + i)));
        instance->processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer));
    }
}

// Reads the program list through the VST3 interfaces directly, then compares it with what JUCE's
// host offers for the same instance.
TEST_P (HostTest, ListsItsProgramsByName)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const bool ampDesigner = juce::String (GetParam().id) == "strovane";
    const int expectedPrograms = ampDesigner ? 31 : 1;

    // The program list as every VST3 host reads it, from the plug-in's unit information.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        // getExtensions calls back with the client that matches the plug-in format. The pointer
        // stays null if no VST3 client is visited, and it holds no reference of its own, so it is
        // used only while the instance lives.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    instance->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);

    // queryInterface hands out an additional reference on success, which the release() call
    // further down gives back.
    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);
    ASSERT_EQ (units->getProgramListCount(), 1);

    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, expectedPrograms);

    juce::StringArray names;
    for (Steinberg::int32 index = 0; index < list.programCount; ++index)
    {
        // Cleared for each program, so an entry that is not written reads as an empty name and
        // fails the check below.
        Steinberg::Vst::String128 name {};
        EXPECT_EQ (units->getProgramName (list.id, index, name), Steinberg::kResultOk) << index;
        // VST3 strings are zero-terminated UTF-16, so the array is read through JUCE's UTF-16
        // pointer type.
        names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        EXPECT_TRUE (names[index].isNotEmpty()) << index;
    }

    // The names are copied into the string array by now, so the interface is no longer needed.
    units->release();

    if (ampDesigner)
    {
        // JUCE's host offers the same list through its program-change parameter.
        EXPECT_EQ (names[0], "Init");
        ASSERT_EQ (instance->getNumPrograms(), expectedPrograms);
        for (int index = 0; index < expectedPrograms; ++index)
            EXPECT_EQ (instance->getProgramName (index), names[index]) << index;
    }
    else
    {
        // One program, named after the product; with a single program the plug-in has no
        // program-change parameter, so JUCE's host lists none.
        ASSERT_EQ (names.size(), 1);
        EXPECT_EQ (names[0], juce::String (GetParam().name));
        EXPECT_EQ (instance->getNumPrograms(), 0);
    }
}

// Switches the build's effect on, plays the test signal and weighs the squared difference from the
// input against the input's energy.
TEST_P (HostTest, ChangesTheSoundWithItsEffectOn)
{
    if (expected.enableId.isEmpty())
        GTEST_SKIP() << "the amp designer changes the sound with its defaults; covered by the unit tests";

    // Settings that make an effect heard where its defaults leave the sound as it is, in the
    // parameter's own units with its range.
    struct Setting { const char* build; const char* id; float minimum, maximum, value; };
    // Builds that are not in this table are tested with their default settings and just the effect
    // switched on.
    const Setting audible[] = {
        { "eq", "eqBand1", -12.0f, 12.0f, 9.0f },
        { "peq", "peq2Gain", -24.0f, 24.0f, 9.0f },
        { "eq3", "peq2Gain", -24.0f, 24.0f, 9.0f },
        { "roruz", "roruzThresh", -80.0f, 0.0f, 0.0f },
        { "freeze", "freezeAuto", 0.0f, 1.0f, 1.0f },
    };

    constexpr double rate = 48000.0;
    auto instance = instantiate (rate, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, 256);

    auto* enable = findHosted (*instance, expected, expected.enableId);
    ASSERT_NE (enable, nullptr) << expected.enableId;
    enable->setValueNotifyingHost (1.0f);

    for (const auto& setting : audible)
        if (juce::String (setting.build) == GetParam().id)
            if (auto* parameter = findHosted (*instance, expected, setting.id))
                setPlain (*parameter, setting.minimum, setting.maximum, setting.value);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Read after the message loop has run, so a latency announced in response to the settings
    // above is already included.
    const int latency = instance->getLatencySamples();

    const auto input = testSignal (2, 48000);
    // A copy, because runThrough overwrites its signal and the dry input is needed afterwards.
    auto output = input;
    runThrough (*instance, output);
    ASSERT_TRUE (allFinite (output));

    double difference = 0.0, energy = 0.0;
    // The first 4800 samples, a tenth of a second, are left out so that start-up behaviour does
    // not count.
    for (int i = 4800; i < input.getNumSamples(); ++i)
    {
        // The dry signal is shifted by the reported latency, as a pure delay is not a change of
        // sound. With a latency of 100, output sample 5000 is compared with input sample 4900.
        const float dry = i >= latency ? input.getSample (0, i - latency) : 0.0f;
        difference += std::pow (output.getSample (0, i) - dry, 2.0);
        energy += (double) dry * dry;
    }

    // The threshold is relative to the input's energy: a factor of 1e-4 is 40 dB below it.
    EXPECT_GT (difference, energy * 1e-4) << GetParam().id << " leaves the sound unchanged";
    instance->releaseResources();
}

// The three parts share one instance and run in this order, so the signal at the end meets
// whatever the silence and the non-finite block left in the effect.
TEST_P (HostTest, SilenceNonFiniteInputAndStereo)
{
    constexpr double rate = 48000.0;
    auto instance = instantiate (rate, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, 256);

    // The amp designer has no single enabling switch, so nothing is found for it and it runs with
    // its defaults.
    if (auto* enable = findHosted (*instance, expected, expected.enableId))
        enable->setValueNotifyingHost (1.0f);

    // Silence stays finite and quiet.
    juce::AudioBuffer<float> silence (2, 24000);
    silence.clear();
    runThrough (*instance, silence);
    ASSERT_TRUE (allFinite (silence));
    // The limit leaves room for an effect that makes some sound of its own, so the output need not
    // be exactly zero.
    EXPECT_LT (silence.getMagnitude (0, 0, silence.getNumSamples()), 0.25f);

    // A block with NaN and Inf is followed by finite output from the next block on.
    juce::AudioBuffer<float> poisoned (2, 256);
    // The buffer is as long as one block of runThrough, so the bad samples go in with a single
    // processBlock call. One channel gets the NaN and the other the infinity. The output of this
    // block is not checked.
    poisoned.clear();
    poisoned.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 9, std::numeric_limits<float>::infinity());
    runThrough (*instance, poisoned);

    auto after = testSignal (2, 24000);
    runThrough (*instance, after);
    // Covers the signal from its first sample, so the very next block already has to be finite.
    ASSERT_TRUE (allFinite (after)) << GetParam().id;
    EXPECT_GT (after.getMagnitude (0, 12000, 12000), 1e-4f) << GetParam().id << " stays silent after a NaN";

    // Two different channels in, two different channels out (the transpose sums to mono).
    if (juce::String (GetParam().id) != "transpose" && instance->getTotalNumOutputChannels() >= 2)
    {
        double difference = 0.0;
        for (int i = 12000; i < after.getNumSamples(); ++i)
            difference += std::abs (after.getSample (0, i) - after.getSample (1, i));
        EXPECT_GT (difference, 1e-2) << GetParam().id << " folds the channels together";
    }

    instance->releaseResources();
}

/** "Nolvane" runs the band equaliser of "Farnish": the same settings give the same output. */
TEST (BandEqualiserBuildsTest, FarnishAndNolvaneRunTheSameEffect)
{
    // The test is not parameterised: it loads the two builds one after the other, keeps both
    // outputs and compares them at the end.
    juce::VST3PluginFormat format;
    std::vector<juce::AudioBuffer<float>> outputs;

    for (const char* id : { "peq", "eq3" })
    {
        // Looks the build up by its id, since the bundle's file name comes from the build's name.
        const auto build = std::find_if (std::begin (hostBuilds), std::end (hostBuilds),
                                         [id] (const HostBuild& b) { return juce::String (b.id) == id; });
        ASSERT_NE (build, std::end (hostBuilds));

        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundleFor (*build).getFullPathName());
        ASSERT_EQ (found.size(), 1);

        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 256, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (48000.0, 256);

        // Each build is described separately, so the processor ids used below are translated with
        // that build's own VST3 ids.
        const auto expected = describe (id);
        // The gains are normalised by hand over -24..24 dB: 9 gives 0.6875 and -6 gives 0.375. A
        // boost and a cut are set in two different bands.
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "peqOn", 1.0f }, { "peq2Gain", (9.0f + 24.0f) / 48.0f }, { "peq5Gain", (-6.0f + 24.0f) / 48.0f } })
        {
            auto* parameter = findHosted (*instance, expected, id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (value);
        }

        // Both builds get identical input because the generator's seed is fixed.
        auto signal = testSignal (2, 24000);
        runThrough (*instance, signal);
        outputs.push_back (signal);
        instance->releaseResources();
    }

    double difference = 0.0, change = 0.0;
    const auto input = testSignal (2, 24000);
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // Keeps the largest deviation of a single sample on the first channel, so one short
        // mismatch is enough to fail.
        difference = std::max (difference, (double) std::abs (outputs[0].getSample (0, i) - outputs[1].getSample (0, i)));
        change = std::max (change, (double) std::abs (outputs[0].getSample (0, i) - input.getSample (0, i)));
    }

    EXPECT_LT (difference, 1e-6);
    // Two builds that both passed the signal through untouched would agree as well, so the output
    // must also differ from the input.
    EXPECT_GT (change, 1e-2) << "the equaliser is heard";
}

// Creates each HostTest case once per build and uses buildName for the suffix. GoogleTest needs
// these suffixes to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (AllPlugins, HostTest, ::testing::ValuesIn (hostBuilds), buildName);
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Keeps JUCE's message manager alive for the whole run, as the tests run its dispatch loop. It
    // is destroyed only after RUN_ALL_TESTS has returned.
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
