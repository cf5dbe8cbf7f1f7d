// The gate's engine unit: the factory, the value mapping, the self-bypassing path through the
// engine, and the gate build's sidechain key and latency in the processor.

#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"
#include "core/GateUnit.h"
#include "core/StrovaneAudioProcessor.h"
#include "dsp/Roruz.h"
#include "tests/support/ParameterAccess.h"
#include "tests/support/TestBuildIdentity.h"
#include "tests/support/EffectTestSupport.h"
#include "tests/support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

using zarnel::Roruz;
using zarnel::fx::FxEngine;
using zarnel::fx::GateUnit;

using Signal = std::vector<float>;
using effecttest::noise;

/** The 14 values of the "roruz" entry at their catalogue defaults. */
std::array<float, 14> defaultValues()
{
    return { -45.0f, 6.0f, -80.0f, 0.5f, 30.0f, 120.0f, 0.0f, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
}

int gateIndex() { return zarnel::fx::findEffectIndex ("roruz"); }

using zarnel::test::setParameter;

//==============================================================================
TEST (GateUnitTest, FactoryMakesTheSelfBypassingGateUnit)
{
    auto unit = zarnel::fx::createUnit ("roruz");
    ASSERT_NE (unit, nullptr);
    EXPECT_NE (dynamic_cast<GateUnit*> (unit.get()), nullptr);
    EXPECT_TRUE (unit->handlesBypass());
    EXPECT_FALSE (unit->hasTail());

    for (int band = -1; band < 9; ++band)
        EXPECT_EQ (unit->getReadout (band), 0.0f) << band;

    const void* state = unit->getState();
    EXPECT_NE (state, nullptr);
    EXPECT_EQ (unit->getState(), state);

    // No other unit handles its own bypass or publishes a state.
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
    {
        if (juce::String (entry.id) == "roruz")
            continue;

        if (auto other = zarnel::fx::createUnit (entry.id))
        {
            EXPECT_FALSE (other->handlesBypass()) << entry.id;
            EXPECT_EQ (other->getState(), nullptr) << entry.id;
        }
    }
}

TEST (GateUnitTest, ValuesMapOntoTheGateRecord)
{
    auto v = defaultValues();
    const float values[14] = { -33.0f, 4.0f, -25.0f, 2.0f, 80.0f, 300.0f, 7.5f, 150.0f, 6000.0f,
                               1.0f, 1.0f, 1.0f, -3.0f, 0.4f };
    std::copy (std::begin (values), std::end (values), v.begin());

    const auto p = GateUnit::makeParams (v.data(), true);
    EXPECT_EQ (p.threshold, -33.0f);
    EXPECT_EQ (p.hysteresis, 4.0f);
    EXPECT_EQ (p.range, -25.0f);
    EXPECT_EQ (p.attack, 2.0f);
    EXPECT_EQ (p.hold, 80.0f);
    EXPECT_EQ (p.release, 300.0f);
    EXPECT_EQ (p.lookahead, 7.5f);
    EXPECT_EQ (p.keyHighPass, 150.0f);
    EXPECT_EQ (p.keyLowPass, 6000.0f);
    EXPECT_TRUE (p.listen);
    EXPECT_EQ (p.mode, (int) Roruz::duckMode);
    EXPECT_TRUE (p.keyExternal);
    EXPECT_EQ (p.output, -3.0f);
    EXPECT_EQ (p.mix, 0.4f);
    EXPECT_TRUE (p.bypassed);

    EXPECT_FALSE (GateUnit::makeParams (defaultValues().data(), false).bypassed);
}

TEST (GateUnitTest, ChoicesAndTogglesRoundAsTheParametersDo)
{
    struct Case { float value; int mode; bool external; bool listen; };
    const Case cases[] = {
        { 0.0f, Roruz::gateMode, false, false },  { 0.49f, Roruz::gateMode, false, false },
        { 0.5f, Roruz::duckMode, true, true },    { 1.0f, Roruz::duckMode, true, true },
        { 1.49f, Roruz::duckMode, true, true },   { 1.5f, Roruz::expandMode, false, true },
        { 2.0f, Roruz::expandMode, false, true }, { 2.5f, Roruz::gateMode, false, true },
        { 7.0f, Roruz::gateMode, false, true },   { -1.0f, Roruz::gateMode, false, false },
    };

    for (const auto& c : cases)
    {
        auto v = defaultValues();
        v[9] = c.value;  // "roruzListen"
        v[10] = c.value; // "roruzMode"
        v[11] = c.value; // "roruzKey"
        const auto p = GateUnit::makeParams (v.data(), false);
        EXPECT_EQ (p.mode, c.mode) << c.value;
        EXPECT_EQ (p.keyExternal, c.external) << c.value;
        EXPECT_EQ (p.listen, c.listen) << c.value;
    }
}

TEST (GateUnitTest, UnitForwardsToTheGateWithItsKeyAndBypass)
{
    GateUnit unit;
    unit.prepare (48000.0);

    auto v = defaultValues();
    v[6] = 5.0f;  // 240 samples of lookahead
    v[9] = 1.0f;  // listen
    v[11] = 1.0f; // external key
    unit.setParams (v.data(), 120.0);
    unit.reset();

    const auto inL = noise (256, 1, 0.001f), inR = noise (256, 2, 0.001f);
    const auto keyL = noise (256, 3, 0.5f), keyR = noise (256, 4, 0.5f);

    // Listening to the external key: the output is the key.
    auto outL = inL, outR = inR;
    unit.setKey (keyL.data(), keyR.data());
    unit.process (outL.data(), outR.data(), 256);
    for (size_t i = 0; i < 256; ++i)
    {
        ASSERT_NEAR (outL[i], keyL[i], 1.0e-6f) << i;
        ASSERT_NEAR (outR[i], keyR[i], 1.0e-6f) << i;
    }

    // Without a key the input keys the gate again.
    outL = inL;
    outR = inR;
    unit.setKey (nullptr, nullptr);
    unit.process (outL.data(), outR.data(), 256);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_NEAR (outL[i], inL[i], 1.0e-6f) << i;

    // The bypass switch reaches the gate with the next setParams; reset starts from it.
    v[9] = 0.0f;
    unit.setBypassed (true);
    unit.setParams (v.data(), 120.0);
    unit.reset();
    const auto in = noise (1024, 5, 0.3f);
    auto left = in, right = in;
    unit.process (left.data(), right.data(), 1024);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (left[i], i >= 240 ? in[i - 240] : 0.0f, 1.0e-6f) << i;
}

TEST (GateUnitTest, EngineReturnsTheUnitsMeterHistory)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    StrovaneAudioProcessor processor;
    auto& engine = zarnel::test::ProcessorInternals::engine (processor);

    const auto* meters = engine.getGateMeters();
    ASSERT_NE (meters, nullptr);
    EXPECT_EQ (static_cast<const void*> (meters), engine.getUnit (gateIndex())->getState());
    EXPECT_EQ (engine.getGateMeters(), meters);
}

//==============================================================================
// The gate unit inside the engine, as the gate build runs it.

class GateEngineTest : public ::testing::Test
{
protected:
    GateEngineTest() : build ("roruz"), processor (std::make_unique<StrovaneAudioProcessor>())
    {
        engine().prepare (48000.0, 512);
    }

    FxEngine& engine() { return zarnel::test::ProcessorInternals::engine (*processor); }

    /** One chunk through the gate unit, in place, with optional keys. */
    void chunk (Signal& left, Signal& right, const float* keyLeft = nullptr, const float* keyRight = nullptr)
    {
        engine().setTempo (120.0);
        engine().processUnitAt (gateIndex(), left.data(), right.data(), (int) left.size(), nullptr, 32,
                                keyLeft, keyRight);
    }

    zarnel::test::ScopedBuildProduct build;
    std::unique_ptr<StrovaneAudioProcessor> processor;
};

TEST_F (GateEngineTest, SwitchedOffTheGateStillRunsAndFadesToTheDelayedInput)
{
    setParameter (*processor, "roruzLook", 5.0f);
    setParameter (*processor, "roruzOn", 1.0f);

    // -60 dB stays below the -45 dB threshold: the gate is closed and puts out silence.
    const auto in = noise (48000, 6, 0.001f);
    Signal played;

    for (int block = 0; block < 20; ++block)
    {
        Signal left (in.begin() + block * 480, in.begin() + (block + 1) * 480), right = left;
        chunk (left, right);
        played.insert (played.end(), left.begin(), left.end());
    }

    for (float v : played)
        ASSERT_EQ (v, 0.0f);

    const auto* meters = engine().getGateMeters();
    ASSERT_NE (meters, nullptr);
    const auto framesWhileOn = meters->writeCount.load();
    EXPECT_EQ (framesWhileOn, 40u); // 20 x 480 samples in frames of 240

    setParameter (*processor, "roruzOn", 0.0f);

    for (int block = 20; block < 40; ++block)
    {
        Signal left (in.begin() + block * 480, in.begin() + (block + 1) * 480), right = left;
        chunk (left, right);

        for (size_t i = 0; i < left.size(); ++i)
        {
            const size_t n = (size_t) block * 480 + i;
            const size_t sinceOff = n - 20 * 480;
            const float fade = std::min ((float) (sinceOff + 1) / 480.0f, 1.0f);
            ASSERT_NEAR (left[i], fade * in[n - 240], 1.0e-7f) << n;
            ASSERT_NEAR (right[i], fade * in[n - 240], 1.0e-7f) << n;
        }
    }

    // Called on every chunk while off: the history kept going, and the unit stays active.
    EXPECT_EQ (meters->writeCount.load(), 80u);
    EXPECT_TRUE (engine().isUnitActive (gateIndex()));
    EXPECT_EQ (engine().getUnitFade (gateIndex()), 0.0f);
}

TEST_F (GateEngineTest, ModeChoiceReachesTheGate)
{
    // -60 dB into a -45 dB threshold with 6 dB of knee: Gate cuts, Duck passes, and Expand is
    // 15 dB under the threshold, past the knee: -15 + 3 = -12 dB.
    struct Case { float mode; double gain; };
    const Case cases[] = { { 0.0f, 0.0 }, { 1.0f, 1.0 }, { 2.0f, std::pow (10.0, -12.0 / 20.0) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        setParameter (*processor, "roruzMode", c.mode);
        engine().prepare (48000.0, 512);

        Signal left, right;
        for (int block = 0; block < 8; ++block)
        {
            left.assign (512, 0.001f);
            right = left;
            chunk (left, right);
        }

        EXPECT_NEAR (left.back() / 0.001f, c.gain, 1.0e-4);
    }
}

TEST_F (GateEngineTest, KeyBuffersHoldForOneCallOnly)
{
    setParameter (*processor, "roruzListen", 1.0f);
    setParameter (*processor, "roruzKey", 1.0f); // "External"

    const auto in = noise (512, 7, 0.001f);
    const auto keyL = noise (512, 8, 0.5f), keyR = noise (512, 9, 0.5f);

    Signal left = in, right = in;
    chunk (left, right, keyL.data(), keyR.data());
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR (left[i], keyL[i], 1.0e-6f) << i;
        ASSERT_NEAR (right[i], keyR[i], 1.0e-6f) << i;
    }

    // The next call has no sidechain: nothing of the last key is left, the input keys itself.
    left = in;
    right = in;
    chunk (left, right);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (left[i], in[i], 1.0e-6f) << i;
}

//==============================================================================
// The gate build's processor: the sidechain bus keys the gate, the lookahead is the latency.

class GateBuildTest : public ::testing::Test
{
protected:
    GateBuildTest() : build ("roruz"), processor (std::make_unique<StrovaneAudioProcessor>()) {}

    void useSidechain (const juce::AudioChannelSet& sidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (processor->setBusesLayout (layout));
    }

    /** A block with noise on the main channels and louder noise on the sidechain channels. */
    juce::AudioBuffer<float> block (int samples)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, processor->getTotalNumInputChannels()), samples);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto s = noise (samples, (std::uint32_t) (channel + 11), channel < 2 ? 0.001f : 0.5f);
            std::copy (s.begin(), s.end(), buffer.getWritePointer (channel));
        }
        return buffer;
    }

    zarnel::test::ScopedBuildProduct build;
    std::unique_ptr<StrovaneAudioProcessor> processor;
};

TEST_F (GateBuildTest, SidechainBusKeysTheGate)
{
    struct Case
    {
        const char* what;
        juce::AudioChannelSet sidechain;
        int blockSize;
        int keyLeftChannel, keyRightChannel; // -1: the main input keys
    };

    const Case cases[] = {
        { "stereo sidechain", juce::AudioChannelSet::stereo(), 256, 2, 3 },
        { "mono sidechain keys both channels", juce::AudioChannelSet::mono(), 256, 2, 2 },
        { "disabled sidechain", juce::AudioChannelSet::disabled(), 256, -1, -1 },
        { "block larger than prepared", juce::AudioChannelSet::stereo(), 1024, -1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor = std::make_unique<StrovaneAudioProcessor>();
        useSidechain (c.sidechain);
        processor->prepareToPlay (48000.0, 256);
        setParameter (*processor, "roruzListen", 1.0f);
        setParameter (*processor, "roruzKey", 1.0f); // "External"

        // The first blocks carry the fade of the order that the processor publishes when it is
        // built; the last one is heard in full.
        juce::AudioBuffer<float> buffer, original;
        juce::MidiBuffer midi;
        for (int repeat = 0; repeat < 8; ++repeat)
        {
            buffer = block (c.blockSize);
            original = buffer;
            processor->processBlock (buffer, midi);
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            const int keyChannel = channel == 0 ? c.keyLeftChannel : c.keyRightChannel;
            const int source = keyChannel >= 0 ? keyChannel : channel;

            for (int i = 0; i < c.blockSize; ++i)
                ASSERT_NEAR (buffer.getSample (channel, i), original.getSample (source, i), 1.0e-6f)
                    << "channel " << channel << " sample " << i;
        }
    }
}

TEST_F (GateBuildTest, OpenSidechainGatePassesTheMainInput)
{
    useSidechain (juce::AudioChannelSet::stereo());
    processor->prepareToPlay (48000.0, 256);
    setParameter (*processor, "roruzKey", 1.0f);

    // The quiet main input passes because the loud sidechain holds the gate open; without the
    // sidechain the same input is cut.
    for (const bool withSidechain : { true, false })
    {
        SCOPED_TRACE (withSidechain ? "keyed" : "no key");
        processor->prepareToPlay (48000.0, 256);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer, original;

        // The first blocks carry the fade of the order published at construction.
        for (int repeat = 0; repeat < 8; ++repeat)
        {
            buffer = block (256);
            if (! withSidechain)
                for (int channel = 2; channel < buffer.getNumChannels(); ++channel)
                    buffer.clear (channel, 0, 256);
            original = buffer;
            processor->processBlock (buffer, midi);
        }

        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (0, i), withSidechain ? original.getSample (0, i) : 0.0f) << i;
    }
}

TEST_F (GateBuildTest, LookaheadIsTheReportedLatencyOfBothPaths)
{
    processor->prepareToPlay (48000.0, 512);
    setParameter (*processor, "roruzLook", 5.0f);
    setParameter (*processor, "roruzThresh", -80.0f);
    processor->prepareToPlay (48000.0, 512);
    ASSERT_EQ (processor->getLatencySamples(), 240);

    // Silence first, through the fade of the order published at construction.
    for (int repeat = 0; repeat < 4; ++repeat)
    {
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        juce::MidiBuffer midi;
        processor->processBlock (silence, midi);
    }

    const auto in = noise (2048, 21, 0.5f);
    auto render = [&] (bool bypassed)
    {
        Signal out;
        juce::MidiBuffer midi;
        for (int start = 0; start < (int) in.size(); start += 512)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            for (int channel = 0; channel < 2; ++channel)
                std::copy (in.begin() + start, in.begin() + start + 512, buffer.getWritePointer (channel));

            if (bypassed)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);

            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return out;
    };

    // Once the gate is open (its attack is 0.5 ms), the sound is the input 240 samples late,
    // and so is the host's bypass.
    const auto processed = render (false);
    const auto bypassed = render (true);

    for (size_t i = 300; i < in.size(); ++i)
    {
        ASSERT_NEAR (processed[i], in[i - 240], 1.0e-6f) << i;
        ASSERT_EQ (bypassed[i], in[i - 240]) << i;
    }
}

} // namespace
