// The cabinet convolution: the partitioned engine against a direct convolution for every way a
// host may cut its blocks, the engine block chosen for each host block, and the crossfade when
// the impulse response changes.

#include "core/CabinetConvolution.h"
#include "dsp/PartitionedConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<float> noise (int n, unsigned seed, float level = 1.0f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> value (-level, level);
    std::vector<float> samples ((size_t) n);
    for (auto& s : samples)
        s = value (generator);
    return samples;
}

/** A decaying response like a cabinet's. */
std::vector<float> response (int length, unsigned seed)
{
    auto r = noise (length, seed);
    for (int i = 0; i < length; ++i)
        r[(size_t) i] *= std::exp (-4.0f * (float) i / (float) length);
    return r;
}

/** y[t] = sum h[j] x[t - j], counting x from `from` on (earlier input is taken as silence). */
double direct (const std::vector<float>& h, const std::vector<float>& x, int t, int from = 0)
{
    double sum = 0.0;
    for (int j = 0; j < (int) h.size() && t - j >= from; ++j)
        sum += (double) h[(size_t) j] * x[(size_t) (t - j)];
    return sum;
}

/** Call lengths: a fixed size, or pseudo-random ones from 1 to 300 when size is 0. */
std::vector<int> callLengths (int size, int total)
{
    std::mt19937 generator (99u);
    std::uniform_int_distribution<int> length (1, 300);
    std::vector<int> calls;
    for (int done = 0; done < total;)
    {
        const int n = std::min (total - done, size > 0 ? size : length (generator));
        calls.push_back (n);
        done += n;
    }
    return calls;
}

struct ConvolverCase
{
    int responseLength, blockSize, callSize;
};

class PartitionedConvolverTest : public ::testing::TestWithParam<ConvolverCase>
{
};
} // namespace

TEST_P (PartitionedConvolverTest, MatchesADirectConvolutionHoweverTheCallsAreCut)
{
    const auto& c = GetParam();
    const auto h = response (c.responseLength, 3u);
    const auto x = noise (std::max (6000, 2 * c.responseLength), 4u, 0.5f);

    double scale = 0.0;
    for (float v : h)
        scale += std::abs (v);

    // Both instruction sets of the spectrum products (AVX2 only where the processor has it).
    for (const auto path : { zarnel::VectorKernels::Path::baseline, zarnel::VectorKernels::Path::avx2 })
    {
        zarnel::PartitionedConvolver engine (h.data(), (int) h.size(), c.blockSize);
        engine.setKernelPath (path);
        std::vector<float> y = x;
        int start = 0;
        for (int n : callLengths (c.callSize, (int) x.size()))
        {
            engine.process (y.data() + start, y.data() + start, n);
            start += n;
        }

        for (int t = 0; t < (int) x.size(); ++t)
            ASSERT_NEAR (y[(size_t) t], direct (h, x, t), 1.0e-5 * std::max (1.0, scale)) << "sample " << t;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, PartitionedConvolverTest,
                          ::testing::Values (ConvolverCase { 1, 32, 32 }, ConvolverCase { 7, 1, 1 },
                                             ConvolverCase { 64, 64, 96 }, ConvolverCase { 2048, 32, 32 },
                                             ConvolverCase { 2048, 64, 0 }, ConvolverCase { 3000, 256, 480 },
                                             ConvolverCase { 3000, 1024, 1024 }, ConvolverCase { 500, 128, 7 },
                                             // Long responses at small blocks: a head and a tail engine.
                                             ConvolverCase { 9000, 32, 32 }, ConvolverCase { 9000, 64, 0 },
                                             ConvolverCase { 513, 32, 96 }, ConvolverCase { 20000, 16, 1 },
                                             ConvolverCase { 5000, 128, 480 },
                                             // Direct heads: alone, with one stage, with a chain.
                                             ConvolverCase { 16, 1, 3 }, ConvolverCase { 100, 32, 32 },
                                             ConvolverCase { 4096, 32, 32 }, ConvolverCase { 4096, 96, 0 },
                                             ConvolverCase { 12000, 32, 0 }));

TEST (PartitionedConvolverTest, LayoutsCoverTheResponseOnceInWholeBlocks)
{
    for (const int length : { 1, 15, 16, 17, 100, 129, 513, 2048, 3000, 4096, 9000, 48000, 200000 })
        for (const int host : { 1, 7, 32, 64, 96, 128, 256, 480, 512, 1024, 2048, 4096 })
        {
            const auto layout = zarnel::PartitionedConvolver::chooseLayout (length, host);
            const int block = zarnel::PartitionedConvolver::blockSizeFor (host);
            SCOPED_TRACE ("length " + std::to_string (length) + ", host block " + std::to_string (host));

            ASSERT_GE (layout.headLength, 1);
            ASSERT_LE (layout.headLength, length);

            if (layout.directHead)
                EXPECT_LE (layout.headLength, 256) << "a direct head is short";
            else
                EXPECT_TRUE (layout.headLength == length || layout.headLength % block == 0);

            // Stage i starts where the part before it ends, and its block is that start: its one
            // block of delay is covered exactly. Blocks grow, each a multiple of the one before.
            int start = layout.headLength;
            for (const int stageBlock : layout.stageBlocks)
            {
                if (start > 0)
                    EXPECT_EQ (stageBlock, start) << "the first stage starts where the head ends";
                EXPECT_EQ (stageBlock & (stageBlock - 1), 0) << "a power of two";
                EXPECT_LE (stageBlock, std::max (zarnel::PartitionedConvolver::largestStageBlock, block));
                if (! layout.directHead)
                    EXPECT_EQ (stageBlock % block, 0);
                EXPECT_LT (stageBlock, length);
                start = -1;
            }

            for (size_t i = 1; i < layout.stageBlocks.size(); ++i)
            {
                EXPECT_GT (layout.stageBlocks[i], layout.stageBlocks[i - 1]);
                EXPECT_EQ (layout.stageBlocks[i] % layout.stageBlocks[i - 1], 0);
            }
        }
}

TEST (PartitionedConvolverTest, SmallHostBlocksPayNoTransformPerCallForACabinet)
{
    // The designer cabinet is 2048 samples at 48 kHz and 4096 at 96 kHz.
    for (const int length : { 2048, 4096 })
    {
        for (const int host : { 32, 96 })
            EXPECT_TRUE (zarnel::PartitionedConvolver::chooseLayout (length, host).directHead) << length << " / " << host;

        const auto large = zarnel::PartitionedConvolver::chooseLayout (length, 1024);
        EXPECT_FALSE (large.directHead);
        EXPECT_TRUE (large.stageBlocks.empty()) << "one uniform engine at the host block";
    }
}

TEST (PartitionedConvolverTest, ResetForgetsTheHistory)
{
    const auto h = response (300, 5u);
    const auto x = noise (1000, 6u);
    zarnel::PartitionedConvolver engine (h.data(), (int) h.size(), 64);

    std::vector<float> first = x, second = x;
    engine.process (first.data(), first.data(), 500);
    engine.reset();
    engine.process (second.data(), second.data(), 1000);

    for (int t = 0; t < 1000; ++t)
        ASSERT_NEAR (second[(size_t) t], direct (h, x, t), 1.0e-5 * 20.0);
}

TEST (CabinetConvolutionTest, EngineBlockIsTheLargestPowerOfTwoNotAboveTheHostBlock)
{
    const std::pair<int, int> cases[] = { { 1, 1 }, { 32, 32 }, { 64, 64 }, { 96, 64 }, { 128, 128 },
                                          { 480, 256 }, { 512, 512 }, { 1000, 512 }, { 1024, 1024 } };
    for (const auto& [host, engine] : cases)
    {
        CabinetConvolution convolution;
        convolution.prepare (48000.0, host);
        EXPECT_EQ (convolution.getEngineBlockSize(), engine) << "host block " << host;
    }
}

TEST (CabinetConvolutionTest, PassesTheInputUntilAResponseIsLoaded)
{
    CabinetConvolution convolution;
    convolution.prepare (48000.0, 64);
    auto x = noise (64, 7u);
    const auto original = x;
    convolution.process (x.data(), 64);
    EXPECT_EQ (x, original);
    EXPECT_EQ (convolution.getCurrentResponseLength(), 0);
}

TEST (CabinetConvolutionTest, AResponseLoadedBeforePrepareIsHeardAtOnce)
{
    const auto h = response (2048, 8u);
    const auto x = noise (4800, 9u, 0.5f);

    CabinetConvolution convolution;
    convolution.loadImpulseResponse (h, 48000.0);
    convolution.prepare (48000.0, 96);
    EXPECT_EQ (convolution.getCurrentResponseLength(), 2048);

    auto y = x;
    for (int start = 0; start < (int) y.size(); start += 96)
        convolution.process (y.data() + start, std::min (96, (int) y.size() - start));

    for (int t = 0; t < (int) x.size(); ++t)
        ASSERT_NEAR (y[(size_t) t], direct (h, x, t), 1.0e-4) << "sample " << t;
}

TEST (CabinetConvolutionTest, AResponseLoadedDuringACrossfadeIsTakenOverWhenItEnds)
{
    // A cabinet knob turned quickly: a second response arrives while the first still fades in,
    // and nothing is loaded after it.
    constexpr double rate = 48000.0;
    constexpr int block = 64;
    const auto a = response (800, 20u), b = response (900, 21u), c = response (1000, 22u);
    const auto x = noise (24000, 23u, 0.5f);

    for (const int secondAt : { 128, 1024, 2368 })
    {
        CabinetConvolution convolution;
        convolution.loadImpulseResponse (a, rate);
        convolution.prepare (rate, block);

        auto y = x;
        for (int start = 0; start < (int) y.size(); start += block)
        {
            if (start == 64)
                convolution.loadImpulseResponse (b, rate);
            if (start == 64 + secondAt)
                convolution.loadImpulseResponse (c, rate);
            convolution.process (y.data() + start, block);
        }

        for (int t = 20000; t < (int) x.size(); ++t)
            ASSERT_NEAR (y[(size_t) t], direct (c, x, t), 1.0e-4) << "second load after " << secondAt << ", sample " << t;
    }
}

TEST (CabinetConvolutionTest, ANewResponseCrossfadesIn)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480, fade = 2400; // 50 ms
    const auto a = response (1000, 10u), b = response (1500, 11u);
    const auto x = noise (24000, 12u, 0.5f);

    CabinetConvolution convolution;
    convolution.loadImpulseResponse (a, rate);
    convolution.prepare (rate, block);

    auto y = x;
    constexpr int swapAt = 4800;
    for (int start = 0; start < (int) y.size(); start += block)
    {
        if (start == swapAt)
            convolution.loadImpulseResponse (b, rate);
        convolution.process (y.data() + start, block);
    }

    // Before the swap: response a. During the fade: the linear mix of both engines (the new one
    // starting from silence at the swap). After it: response b alone.
    for (int t = 0; t < swapAt; ++t)
        ASSERT_NEAR (y[(size_t) t], direct (a, x, t), 1.0e-4) << "sample " << t;

    for (int t = swapAt; t < swapAt + fade; t += 37)
    {
        const double mix = (double) (t - swapAt) / fade;
        const double expected = (1.0 - mix) * direct (a, x, t) + mix * direct (b, x, t, swapAt);
        ASSERT_NEAR (y[(size_t) t], expected, 1.0e-4) << "sample " << t;
    }

    for (int t = swapAt + fade; t < (int) x.size(); ++t)
        ASSERT_NEAR (y[(size_t) t], direct (b, x, t, swapAt), 1.0e-4) << "sample " << t;
}

TEST (CabinetConvolutionTest, AResponseAtAnotherRateIsResampledAndScaled)
{
    // A single click at 96 kHz heard at 48 kHz: half the length, and the same gain at low
    // frequencies (the resampled response has half the samples, each scaled by two).
    std::vector<float> h (2000, 0.0f);
    h[0] = 0.25f;

    CabinetConvolution convolution;
    convolution.loadImpulseResponse (h, 96000.0);
    convolution.prepare (48000.0, 64);
    EXPECT_EQ (convolution.getCurrentResponseLength(), 1000);

    std::vector<float> x (64, 0.0f);
    x[0] = 1.0f;
    convolution.process (x.data(), 64);

    double lowFrequencyGain = 0.0;
    for (float v : x)
        lowFrequencyGain += v;
    EXPECT_NEAR (lowFrequencyGain, 0.25, 0.01);
}
