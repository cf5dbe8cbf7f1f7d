#pragma once

// Helpers for tests that drive whole processors of every build: the build ids, a 0 dBFS test
// signal, block checks, parameter setting and chain orders.

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zarnel::test
{

/** Every deliverable's product id: the standalone program, the amp designer and the 25
    single-product plug-ins. */
inline const std::vector<std::string>& allBuildIds()
{
    static const std::vector<std::string> ids {
        "hub", "strovane", "comp", "crush", "roruz", "eq", "lofi", "phaser", "delay",
        "swell", "talk", "chorus", "harm", "od", "octave", "flanger", "reverb", "transpose",
        "eq3", "wah", "glitch", "ring", "peq", "trem", "freeze", "fuzz", "vibe",
    };
    return ids;
}

inline bool isAmpDesignerBuild (const std::string& id)
{
    return id == "hub" || id == "strovane";
}

/** +24 dBFS as a linear gain. */
constexpr float plus24dB = 15.848932f;

/** A 0 dBFS signal: two detuned tones and a little noise, peak at most 1, carried across
    blocks by its own sample counter. */
class TestSignal
{
public:
    explicit TestSignal (double rate, std::uint32_t seed = 0x2545f491u) : sampleRate (rate), state (seed) {}

    void fill (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i, ++position)
        {
            const double t = (double) position / sampleRate;
            const float tone = (float) (0.45 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                        + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1733.0 * t));
            for (int channel = 0; channel < numChannels; ++channel)
            {
                const float value = tone + 0.25f * nextNoise() * (channel == 0 ? 1.0f : -1.0f);
                buffer.setSample (channel, i, juce::jlimit (-1.0f, 1.0f, value));
            }
        }
    }

private:
    float nextNoise() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) state / 4294967296.0f * 2.0f - 1.0f;
    }

    double sampleRate;
    std::uint32_t state;
    std::int64_t position = 0;
};

/** What a run of blocks gave: non-finite samples, denormal samples and the largest magnitude. */
struct OutputStats
{
    int nonFinite = 0;
    int denormals = 0;
    float peak = 0.0f;

    void add (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
    {
        for (int channel = 0; channel < juce::jmin (numChannels, buffer.getNumChannels()); ++channel)
        {
            const float* samples = buffer.getReadPointer (channel);

            for (int i = 0; i < numSamples; ++i)
            {
                const float x = samples[i];

                if (! std::isfinite (x))
                    ++nonFinite;
                else if (x != 0.0f && std::abs (x) < std::numeric_limits<float>::min())
                    ++denormals;
                else
                    peak = juce::jmax (peak, std::abs (x));
            }
        }
    }
};

/** After a block: an effect that is switched on and should have run is not running. Only the
    processor's recovery from a non-finite output stops such a unit (it resets every unit), so
    this tells that the chain made a NaN or an infinity that the recovery then hid. Checks the
    build's own effect, or in the amp designer every entry of the chain copy; call it only once
    a new chain order has been taken over. */
inline bool enabledUnitStopped (StrovaneAudioProcessor& processor)
{
    const auto& catalogue = fx::getEffectCatalogue();
    const int product = processor.productIndex.load();
    const auto chain = processor.getFxChain();

    for (int i = 0; i < (int) catalogue.size(); ++i)
    {
        const bool runs = product >= 0 ? i == product : std::find (chain.begin(), chain.end(), i) != chain.end();
        const auto* enable = processor.parameters.getRawParameterValue (catalogue[(size_t) i].enableParamId);

        if (runs && enable != nullptr && enable->load() >= 0.5f && ! processor.fxEngine.isUnitActive (i))
            return true;
    }

    return false;
}

/** Sets a parameter to a normalised position, the way a host or a widget does. */
inline void setNormalised (juce::RangedAudioParameter& parameter, float position)
{
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, position));
}

/** Sets a parameter by id to a value in its own units; an id the processor does not have fails
    the running test (and the call returns false). */
inline bool setPlainValue (StrovaneAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        return false;
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

/** The processor's parameters as ranged parameters (every parameter of the tree is one). */
inline std::vector<juce::RangedAudioParameter*> rangedParameters (StrovaneAudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> result;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            result.push_back (ranged);

    return result;
}

/** A second of noise as a clip for the track player, so that a take can play. */
inline std::unique_ptr<FilePlayer::Clip> makeNoiseClip (double sampleRate, int seed)
{
    auto clip = std::make_unique<FilePlayer::Clip>();
    clip->sampleRate = sampleRate;
    clip->buffer.setSize (1, (int) sampleRate);
    juce::Random random (seed);
    for (int i = 0; i < clip->buffer.getNumSamples(); ++i)
        clip->buffer.setSample (0, i, random.nextFloat() - 0.5f);
    const int peaks = (clip->buffer.getNumSamples() + FilePlayer::samplesPerPeak - 1) / FilePlayer::samplesPerPeak;
    clip->numPeaks = peaks;
    clip->inputPeaks.assign ((size_t) peaks, 0.0f);
    clip->outputPeaks.assign ((size_t) peaks, 0.0f);
    return clip;
}

/** Every catalogue entry after the amp. */
inline fx::ChainOrder chainOfEveryEntry()
{
    fx::ChainOrder order { -1 };

    for (int i = 0; i < (int) fx::getEffectCatalogue().size(); ++i)
        order.push_back (i);

    return order;
}

/** Switches every catalogue entry on. */
inline void enableEveryEntry (StrovaneAudioProcessor& processor)
{
    for (const auto& entry : fx::getEffectCatalogue())
        setPlainValue (processor, entry.enableParamId, 1.0f);
}

/** A random order of distinct catalogue entries with the amp somewhere in it. */
inline fx::ChainOrder randomChain (juce::Random& random)
{
    const int count = (int) fx::getEffectCatalogue().size();
    std::vector<int> pool;

    for (int i = 0; i < count; ++i)
        pool.push_back (i);

    for (int i = count - 1; i > 0; --i)
        std::swap (pool[(size_t) i], pool[(size_t) random.nextInt (i + 1)]);

    const int length = random.nextInt (count + 1);
    fx::ChainOrder order (pool.begin(), pool.begin() + length);
    order.insert (order.begin() + random.nextInt (length + 1), -1);
    return order;
}

} // namespace zarnel::test
