#pragma once

// Clips for the track player's interface tests and benchmarks: a played-looking clip (chords
// struck every second, each dying away) with both overviews filled, and overviews of one level.

#include "tools/FilePlayer.h"

#include <cmath>
#include <memory>

namespace zarnel::test
{

/** A mono clip of that length: a chord struck every second that decays, its dry overview
    computed from the samples and an output overview at 0.7 of it. */
inline std::unique_ptr<FilePlayer::Clip> makeStrummedClip (double seconds, double rate = 48000.0,
                                                           const juce::String& fileName = "Strummed.wav")
{
    auto clip = std::make_unique<FilePlayer::Clip>();
    clip->file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fileName);
    clip->sampleRate = rate;
    const int length = (int) std::lround (seconds * rate);
    clip->buffer.setSize (1, length);
    auto* samples = clip->buffer.getWritePointer (0);
    const double twoPi = juce::MathConstants<double>::twoPi;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double sinceStrike = std::fmod (t, 1.0);
        const double strength = 0.35 + 0.6 * std::abs (std::sin (t * 0.37));
        const double tone = std::sin (twoPi * 110.0 * t) + 0.6 * std::sin (twoPi * 164.8 * t)
                            + 0.4 * std::sin (twoPi * 220.0 * t);
        samples[i] = (float) (strength * std::exp (-3.5 * sinceStrike) * tone / 2.0);
    }

    const int peaks = (length + FilePlayer::samplesPerPeak - 1) / FilePlayer::samplesPerPeak;
    clip->inputPeaks.assign ((size_t) peaks, 0.0f);
    clip->outputPeaks.assign ((size_t) peaks, 0.0f);

    for (int k = 0; k < peaks; ++k)
    {
        float peak = 0.0f;
        for (int i = k * FilePlayer::samplesPerPeak; i < std::min (length, (k + 1) * FilePlayer::samplesPerPeak); ++i)
            peak = std::max (peak, std::abs (samples[i]));
        clip->inputPeaks.set ((size_t) k, peak);
        clip->outputPeaks.set ((size_t) k, 0.7f * peak);
    }

    clip->numPeaks = peaks;
    return clip;
}

/** Sets every entry of both overviews to one level. */
inline void setOverviews (FilePlayer::Clip& clip, float level)
{
    for (size_t k = 0; k < clip.inputPeaks.size(); ++k)
    {
        clip.inputPeaks.set (k, level);
        clip.outputPeaks.set (k, level);
    }
}

} // namespace zarnel::test
