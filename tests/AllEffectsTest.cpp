// Every catalogue effect through the same checks, each in the single-product build that runs
// it: silence stays finite and bounded, a signal stays bounded and is changed while the effect
// is on, a non-finite block is recovered from within the next block, a stereo input stays
// stereo, and the state brings the effect back in a fresh instance.

#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;

/** Values that make an effect audible where its defaults leave the sound as it is. */
const std::map<std::string, std::vector<std::pair<const char*, float>>>& audibleSettings()
{
    static const std::map<std::string, std::vector<std::pair<const char*, float>>> settings {
        { "eq", { { "eqBand1", 9.0f }, { "eqBand5", -9.0f } } },
        { "peq", { { "peq1Gain", 9.0f }, { "peq2Gain", -9.0f }, { "peq3Gain", 6.0f } } },
        { "freeze", { { "freezeAuto", 1.0f } } }, // holding from the start would freeze silence
        { "glitch", { { "glitchChance", 1.0f } } },
        { "roruz", { { "roruzThresh", 0.0f } } }, // a signal above the threshold passes unchanged
    };
    return settings;
}

/** Effects whose output is one mono signal on both channels. */
bool hasMonoOutput (const std::string& effectId)
{
    return effectId == "transpose";
}

/** The build that runs a catalogue entry alone. */
std::string buildOf (const std::string& effectId)
{
    return effectId;
}

struct Signal
{
    std::vector<float> left, right;
};

/** Two different tones with a little noise, so that the channels differ. */
Signal makeSignal (int length, float level)
{
    Signal signal { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    juce::Random random (11);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        signal.left[(size_t) i] = level * (float) (0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                                   + 0.2 * (random.nextFloat() - 0.5f));
        signal.right[(size_t) i] = level * (float) (0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t)
                                                    + 0.2 * (random.nextFloat() - 0.5f));
    }
    return signal;
}

class AllEffectsTest : public ::testing::TestWithParam<int>
{
protected:
    const zarnel::fx::EffectInfo& info() const { return zarnel::fx::getEffectCatalogue()[(size_t) GetParam()]; }

    void setValue (StrovaneAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A prepared processor with the effect on; `audible` adds the settings that make it heard. */
    std::unique_ptr<StrovaneAudioProcessor> makeProcessor (bool audible = false)
    {
        auto processor = std::make_unique<StrovaneAudioProcessor>();
        processor->prepareToPlay (rate, blockSize);
        setValue (*processor, info().enableParamId, 1.0f);

        if (const auto found = audibleSettings().find (info().id); audible && found != audibleSettings().end())
            for (const auto& [id, value] : found->second)
                setValue (*processor, id, value);

        return processor;
    }

    /** Runs the signal through in blocks and returns both output channels. */
    static Signal run (StrovaneAudioProcessor& processor, const Signal& input)
    {
        Signal output { input.left, input.right };
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (size_t start = 0; start + blockSize <= input.left.size(); start += blockSize)
        {
            buffer.copyFrom (0, 0, input.left.data() + start, blockSize);
            buffer.copyFrom (1, 0, input.right.data() + start, blockSize);
            processor.processBlock (buffer, midi);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, output.left.begin() + (long) start);
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize, output.right.begin() + (long) start);
        }
        return output;
    }

    static float peakOf (const std::vector<float>& samples, size_t from = 0)
    {
        float peak = 0.0f;
        for (size_t i = from; i < samples.size(); ++i)
        {
            if (! std::isfinite (samples[i]))
                return std::numeric_limits<float>::infinity();
            peak = std::max (peak, std::abs (samples[i]));
        }
        return peak;
    }
};

TEST_P (AllEffectsTest, EveryEffectHasAUnit)
{
    EXPECT_NE (zarnel::fx::createUnit (info().id), nullptr) << info().id;
}

TEST_P (AllEffectsTest, SilenceStaysFiniteAndBounded)
{
    const zarnel::test::ScopedBuildProduct build (buildOf (info().id));
    auto processor = makeProcessor();

    const auto output = run (*processor, makeSignal (24000, 0.0f));
    EXPECT_LE (peakOf (output.left), 0.25f) << info().id;
    EXPECT_LE (peakOf (output.right), 0.25f) << info().id;
}

TEST_P (AllEffectsTest, SignalIsChangedAndStaysBounded)
{
    const zarnel::test::ScopedBuildProduct build (buildOf (info().id));
    auto processor = makeProcessor (true);

    const auto input = makeSignal (48000, 0.9f);
    const auto output = run (*processor, input);
    const int latency = processor->getLatencySamples();

    // +24 dBFS is far above anything a pedal should give a 0 dBFS input.
    EXPECT_LE (peakOf (output.left), 15.85f) << info().id;
    EXPECT_LE (peakOf (output.right), 15.85f) << info().id;

    // After the enable crossfade, the output is no longer the input at the reported latency.
    double difference = 0.0, energy = 0.0;
    for (size_t i = 4800; i < output.left.size(); ++i)
    {
        const float dry = i >= (size_t) latency ? input.left[i - (size_t) latency] : 0.0f;
        difference += std::pow (output.left[i] - dry, 2.0);
        energy += std::pow (dry, 2.0);
    }
    EXPECT_GT (difference, energy * 1e-4) << info().id << " leaves the sound unchanged";
}

TEST_P (AllEffectsTest, NonFiniteBlockIsRecoveredFromWithinTheNextBlock)
{
    const zarnel::test::ScopedBuildProduct build (buildOf (info().id));
    auto processor = makeProcessor();
    const auto input = makeSignal (9600, 0.5f);
    run (*processor, input);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        buffer.clear();
        buffer.setSample (0, 10, bad);
        buffer.setSample (1, 20, bad);
        processor->processBlock (buffer, midi);

        // The next block already plays finite samples again, and the effect keeps working after.
        const auto after = run (*processor, makeSignal (24000, 0.5f));
        EXPECT_TRUE (std::isfinite (peakOf (after.left))) << info().id;
        EXPECT_TRUE (std::isfinite (peakOf (after.right))) << info().id;
        EXPECT_GT (peakOf (after.left, 12000), 1e-4f) << info().id << " stays silent after " << bad;
    }
}

TEST_P (AllEffectsTest, StereoInputStaysStereo)
{
    if (hasMonoOutput (info().id))
        GTEST_SKIP() << info().id << " sums its input to one mono output";

    const zarnel::test::ScopedBuildProduct build (buildOf (info().id));
    auto processor = makeProcessor();

    const auto output = run (*processor, makeSignal (24000, 0.5f));
    double difference = 0.0;
    for (size_t i = 4800; i < output.left.size(); ++i)
        difference += std::abs (output.left[i] - output.right[i]);
    EXPECT_GT (difference, 1e-2) << info().id << " folds the channels together";
}

TEST_P (AllEffectsTest, StateBringsTheEffectBack)
{
    const zarnel::test::ScopedBuildProduct build (buildOf (info().id));
    auto processor = makeProcessor();

    const auto& last = info().params.back();
    const float value = last.minValue + 0.3f * (last.maxValue - last.minValue);
    setValue (*processor, last.id, value);

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    StrovaneAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (restored.parameters.getRawParameterValue (info().enableParamId)->load(), 1.0f) << info().id;
    EXPECT_NEAR (restored.parameters.getParameter (last.id)->getValue(),
                 processor->parameters.getParameter (last.id)->getValue(), 1e-6) << info().id << " " << last.id;
}

std::string effectName (const ::testing::TestParamInfo<int>& param)
{
    return zarnel::fx::getEffectCatalogue()[(size_t) param.param].id;
}

INSTANTIATE_TEST_SUITE_P (Catalogue, AllEffectsTest,
                          ::testing::Range (0, (int) zarnel::fx::getEffectCatalogue().size()), effectName);

} // namespace
