// Tests of the Transpose build's processor: the reported latency holds for the dry signal too,
// while the effect is switched off and across its enable crossfade.

#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"
#include "core/StrovaneAudioProcessor.h"
#include "dsp/DelayLine.h"
#include "tests/support/TestBuildIdentity.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using Processor = StrovaneAudioProcessor;

using zarnel::test::setParameter;

/** |1 - 2^(st/12)| x 0.021 x rate + 0.008 x rate + 4, rounded. */
int expectedLatency (double rate, double semitones)
{
    return (int) std::round (std::abs (1.0 - std::pow (2.0, semitones / 12.0)) * 0.021 * rate + 0.008 * rate + 4.0);
}

/** Noise whose magnitude stays within 0.1 .. 1, so that every sample can be divided by. */
std::vector<std::vector<float>> makeNoise (int length, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) length));

    for (auto& channel : channels)
        for (auto& sample : channel)
            sample = (0.1f + 0.9f * random.nextFloat()) * (random.nextBool() ? 1.0f : -1.0f);

    return channels;
}

/** Silent blocks for 30 ms: the order that a fresh processor publishes is taken over by then. */
void settle (Processor& processor)
{
    juce::AudioBuffer<float> silence (2, 256);
    juce::MidiBuffer midi;

    for (int block = 0; block < (int) std::ceil (processor.sampleRate * 0.03 / 256.0); ++block)
    {
        silence.clear();
        processor.processBlock (silence, midi);
    }
}

/** Plays the input in blocks of the given sizes; before each block, `beforeBlock` (block index)
    may change parameters. */
template <typename BeforeBlock>
std::vector<std::vector<float>> play (Processor& processor, const std::vector<std::vector<float>>& input,
                                      const std::vector<int>& sizes, BeforeBlock beforeBlock)
{
    std::vector<std::vector<float>> output (2);
    juce::MidiBuffer midi;
    size_t start = 0;

    for (size_t block = 0; block < sizes.size(); ++block)
    {
        beforeBlock ((int) block);
        const int n = sizes[block];
        juce::AudioBuffer<float> buffer (2, n);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input[(size_t) channel].data() + start, n);

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            output[(size_t) channel].insert (output[(size_t) channel].end(), buffer.getReadPointer (channel),
                                             buffer.getReadPointer (channel) + n);
        start += (size_t) n;
    }

    return output;
}

/** A stand-in for the effect whose output is exactly its input, a fixed number of samples late. */
class DelayProbe : public zarnel::fx::FxEngine::Unit
{
public:
    explicit DelayProbe (int delayToUse) : delay (delayToUse) {}

    void prepare (double) override
    {
        for (auto& line : lines)
            line.prepare (delay + 8192);
    }

    void reset() override
    {
        for (auto& line : lines)
            line.clear();
    }

    void setParams (const float*, double) override {}

    void process (float* left, float* right, int numSamples) override
    {
        float* channels[2] = { left, right };

        for (size_t c = 0; c < 2; ++c)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                lines[c].write (channels[c][i]);
                channels[c][i] = lines[c].read (delay);
            }
        }
    }

private:
    int delay;
    zarnel::DelayLine lines[2];
};

TEST (TransposeBuildTest, SwitchedOffTheInputComesBackAfterTheReportedLatency)
{
    struct Case
    {
        double rate;
        float shift;
        std::vector<int> sizes;
    };

    const Case cases[] = {
        { 48000.0, -2.0f, { 256, 256, 100, 1, 300, 256, 256, 256 } },
        { 48000.0, 0.0f, { 256, 700, 3, 256, 256 } },
        { 48000.0, 12.0f, { 1, 2, 256, 1500, 256, 256 } },
        { 44100.0, -24.0f, { 256, 256, 256, 256, 256, 256, 256, 256, 256, 256 } },
        { 96000.0, 24.0f, { 2048, 2048, 2048, 1000, 2048 } },
    };

    const zarnel::test::ScopedBuildProduct build ("transpose");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, shift " + juce::String (c.shift));
        Processor processor;
        setParameter (processor, "transposeOn", 0.0f);
        setParameter (processor, "transposeShift", c.shift);
        processor.prepareToPlay (c.rate, 256);

        const int latency = processor.getLatencySamples();
        ASSERT_EQ (latency, expectedLatency (c.rate, c.shift));
        settle (processor);

        int total = 0;
        for (int n : c.sizes)
            total += n;
        ASSERT_GT (total, latency + 256);

        const auto input = makeNoise (total, 17);
        const auto output = play (processor, input, c.sizes, [] (int) {});

        for (size_t channel = 0; channel < 2; ++channel)
            for (int i = 0; i < total; ++i)
                ASSERT_EQ (output[channel][(size_t) i], i >= latency ? input[channel][(size_t) (i - latency)] : 0.0f)
                    << "channel " << channel << " sample " << i;
    }
}

TEST (TransposeBuildTest, EnableCrossfadeStaysAlignedWithTheLatency)
{
    // With an effect that is exactly the latency late, switching it off, and back on before the
    // 12 ms crossfade ends, leaves the output the input L samples back all along.
    const zarnel::test::ScopedBuildProduct build ("transpose");
    Processor processor;
    processor.prepareToPlay (48000.0, 256);
    const int latency = processor.getLatencySamples();
    ASSERT_EQ (latency, expectedLatency (48000.0, -2.0));

    const int index = zarnel::fx::findEffectIndex ("transpose");
    zarnel::test::ProcessorInternals::engine (processor).replaceUnit (index, std::make_unique<DelayProbe> (latency));
    settle (processor);

    // On, then off at block 6, on again at block 7 (mid-fade), off at block 12 for good.
    const std::vector<int> sizes (24, 256);
    const auto input = makeNoise (24 * 256, 5);
    std::vector<float> fadeAtBlockEnd;
    const auto output = play (processor, input, sizes, [&] (int block)
    {
        if (block > 0)
            fadeAtBlockEnd.push_back (processor.fxEngine.getUnitFade (index));

        if (block == 6 || block == 12)
            setParameter (processor, "transposeOn", 0.0f);
        if (block == 7)
            setParameter (processor, "transposeOn", 1.0f);
    });

    // The fades did run: partway down after block 6, partway up after block 7, idle at the end.
    ASSERT_GT (fadeAtBlockEnd[6], 0.0f);
    ASSERT_LT (fadeAtBlockEnd[6], 1.0f);
    ASSERT_GT (fadeAtBlockEnd[7], fadeAtBlockEnd[6]);
    EXPECT_FALSE (processor.fxEngine.isUnitActive (index));

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = (size_t) latency; i < output[channel].size(); ++i)
            ASSERT_EQ (output[channel][i], input[channel][i - (size_t) latency]) << "channel " << channel << " sample " << i;
}

TEST (TransposeBuildTest, SwitchingOnFromIdleGivesOnlyTheDelayedInput)
{
    // Started from idle, the effect is reset: the probe holds silence for L samples while the
    // dry signal fades out. Every output sample stays a share of the input L samples back; an
    // undelayed dry signal would add a second copy of the input.
    const zarnel::test::ScopedBuildProduct build ("transpose");
    Processor processor;
    setParameter (processor, "transposeOn", 0.0f);
    setParameter (processor, "transposeShift", 12.0f);
    processor.prepareToPlay (48000.0, 256);
    const int latency = processor.getLatencySamples();

    const int index = zarnel::fx::findEffectIndex ("transpose");
    zarnel::test::ProcessorInternals::engine (processor).replaceUnit (index, std::make_unique<DelayProbe> (latency));
    settle (processor);

    const int switchBlock = 8;
    const std::vector<int> sizes (24, 256);
    const auto input = makeNoise (24 * 256, 9);
    const auto output = play (processor, input, sizes, [&] (int block)
    {
        if (block == switchBlock)
            setParameter (processor, "transposeOn", 1.0f);
    });

    ASSERT_TRUE (processor.fxEngine.isUnitActive (index));
    const size_t switchAt = (size_t) (switchBlock * 256);
    const size_t fadeLength = (size_t) std::ceil (48000.0 * 0.012);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        float previousShare = 1.0f;

        for (size_t i = (size_t) latency; i < output[channel].size(); ++i)
        {
            const float share = output[channel][i] / input[channel][i - (size_t) latency];
            const bool inFade = i >= switchAt && i < switchAt + (size_t) latency;

            if (! inFade)
            {
                ASSERT_EQ (output[channel][i], input[channel][i - (size_t) latency]) << "sample " << i;
                continue;
            }

            // The dry share falls by the crossfade, then silence until the probe's line has filled.
            ASSERT_GE (share, -1.0e-6f) << "sample " << i;
            ASSERT_LE (share, previousShare + 1.0e-5f) << "sample " << i;
            if (i >= switchAt + fadeLength)
                ASSERT_EQ (output[channel][i], 0.0f) << "sample " << i;
            previousShare = share;
        }
    }
}

TEST (TransposeBuildTest, TheRealEffectReturnsToTheDelayedInputWhenSwitchedOff)
{
    const zarnel::test::ScopedBuildProduct build ("transpose");

    for (const float shift : { 0.0f, -7.0f })
    {
        SCOPED_TRACE (shift);
        Processor processor;
        setParameter (processor, "transposeShift", shift);
        processor.prepareToPlay (48000.0, 256);
        const int latency = processor.getLatencySamples();
        settle (processor);

        const std::vector<int> sizes (30, 256);
        const auto input = makeNoise (30 * 256, 3);
        const auto output = play (processor, input, sizes, [&] (int block)
        {
            if (block == 12)
                setParameter (processor, "transposeOn", 0.0f);
        });

        // The effect sounds while on, and differs from the delayed input.
        double difference = 0.0;
        for (size_t i = 6 * 256; i < 12 * 256; ++i)
            difference += std::abs (output[0][i] - input[0][i - (size_t) latency]);
        EXPECT_GT (difference, 100.0);

        // 12 ms after the switch the input comes back exactly, L samples late.
        const size_t back = 12 * 256 + (size_t) std::ceil (48000.0 * 0.012);
        for (size_t channel = 0; channel < 2; ++channel)
            for (size_t i = back; i < output[channel].size(); ++i)
                ASSERT_EQ (output[channel][i], input[channel][i - (size_t) latency]) << "sample " << i;
    }
}

} // namespace
