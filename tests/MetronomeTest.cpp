// Tests of the metronome engine: click timing on its own grid and on the host's, accents,
// the click sounds, count-in, resync, restart and the clamps of the block set-up.
//
// Every output is compared with a click train synthesised here from the click formulas (one
// voice, a new click cuts the sounding one off, the noise runs on from click to click).

#include "tools/Metronome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using zarnel::Metronome;
using zarnel::MetronomeSettings;

struct Settings
{
    bool running = true;
    double bpm = 120.0;
    int beats = 4;
    int noteValue = 4;
    int subdivision = 0;
    int sound = 0;
    float level = 0.7f;
    bool accent = true;
    int countIn = 0;
};

MetronomeSettings toAtomics (const Settings& s)
{
    MetronomeSettings m;
    m.running = s.running;
    m.bpm = s.bpm;
    m.beats = s.beats;
    m.noteValue = s.noteValue;
    m.subdivision = s.subdivision;
    m.sound = s.sound;
    m.level = s.level;
    m.accent = s.accent;
    m.countIn = s.countIn;
    return m;
}

struct Onset
{
    int sample;
    int type; // 4 bar accent, 3 group accent, 2 beat, 1 subdivision
};

//==============================================================================
// Reference click train.

struct Shape
{
    float gain;
    float frequency;
    double tau;
};

Shape shapeOf (int sound, int type)
{
    const float gains[] = { 0.0f, 0.4f, 0.65f, 0.8f, 1.0f };

    switch (sound)
    {
        case 0:
        {
            const float f[] = { 0.0f, 880.0f, 880.0f, 1320.0f, 1760.0f };
            return { gains[type], f[type], type == 1 ? 0.015 : 0.03 };
        }
        case 1:
        {
            const float f[] = { 0.0f, 880.0f, 880.0f, 1050.0f, 1250.0f };
            return { gains[type], f[type], type == 1 ? 0.01 : 0.018 };
        }
        default:
            return { gains[type], 0.0f, type == 4 ? 0.006 : 0.004 };
    }
}

std::vector<float> referenceTrain (double rate, int total, const std::vector<Onset>& onsets, int sound, float level)
{
    constexpr double twoPi = 6.283185307179586;
    std::vector<float> out ((size_t) total, 0.0f);
    std::uint32_t noise = 19088743u;
    const float amplitude = level * level;
    const int attack = std::max (1, (int) (rate * 0.0003));

    for (size_t k = 0; k < onsets.size(); ++k)
    {
        const auto shape = shapeOf (sound, onsets[k].type);
        const int length = (int) (shape.tau * 7.0 * rate);
        const float decay = std::exp (-1.0f / ((float) rate * (float) shape.tau));
        const int stop = std::min ({ onsets[k].sample + length,
                                     k + 1 < onsets.size() ? onsets[k + 1].sample : total, total });
        float envelope = 1.0f, previous = 0.0f;
        double p1 = 0.0, p2 = 0.0;

        for (int i = onsets[k].sample, count = 1; i < stop; ++i, ++count)
        {
            float value;

            if (sound == 0)
                value = (float) std::sin (twoPi * p1);
            else if (sound == 1)
                value = (float) (std::sin (twoPi * p2) * 0.35 + std::sin (twoPi * p1));
            else
            {
                noise = noise * 1664525u + 1013904223u;
                const float n = (float) (noise >> 8) / 8388608.0f - 1.0f;
                value = (n - previous) * 0.5f;
                previous = n;
            }

            p1 += shape.frequency / rate;
            p1 -= std::floor (p1);
            p2 += shape.frequency * 2.68 / rate;
            p2 -= std::floor (p2);

            const float ramp = std::min ((float) count / (float) attack, 1.0f);
            out[(size_t) i] = envelope * value * shape.gain * ramp * amplitude;
            envelope *= decay;
        }
    }

    return out;
}

/** Onsets of a fresh start at sample `first`: step s fires at the first sample i with
    i x increment >= s (the grid fires step 0 on its first sample). */
std::vector<Onset> gridOnsets (double rate, double bpm, int noteValue, int stepsPerBeat, int first, int total,
                               const std::function<int (int step)>& typeOfStep)
{
    const double stepSamples = 60.0 * rate * (4.0 / noteValue / stepsPerBeat) / bpm;
    std::vector<Onset> onsets;

    for (int s = 0;; ++s)
    {
        const int at = first + (int) std::ceil (s * stepSamples - 1.0e-6);

        if (at >= total)
            break;

        onsets.push_back ({ at, typeOfStep (s) });
    }

    return onsets;
}

/** Plain 4/4-style types: bar accent on the first beat, subdivision clicks between beats. */
std::function<int (int)> plainTypes (int stepsPerBeat, int beatsPerBar, bool accent = true)
{
    return [=] (int s)
    {
        const int inBar = s % (stepsPerBeat * beatsPerBar);
        if (inBar % stepsPerBeat != 0)
            return 1;
        return inBar == 0 && accent ? 4 : 2;
    };
}

//==============================================================================
// Rendering.

/** Renders `total` samples in blocks into a stereo pair; `perBlock` may change things first. */
struct Render
{
    std::vector<float> left, right;
};

Render render (Metronome& m, const Settings& s, int total, int blockSize,
               const std::function<void (int blockStart, Settings&, Metronome::HostTransport*&)>& perBlock = {},
               Render previous = {})
{
    auto out = std::move (previous);
    const size_t offset = out.left.size();
    out.left.resize (offset + (size_t) total, 0.0f);
    out.right.resize (offset + (size_t) total, 0.0f);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        Settings settings = s;
        Metronome::HostTransport* transport = nullptr;

        if (perBlock)
            perBlock (start, settings, transport);

        float* channels[2] = { out.left.data() + offset + start, out.right.data() + offset + start };
        m.render (channels, 2, n, toAtomics (settings), transport);
    }

    return out;
}

/** Largest difference; reports the first sample that differs by more than the tolerance. */
void expectMatches (const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < actual.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > 2.0e-6f)
        {
            ADD_FAILURE() << what << ": sample " << i << " is " << actual[i] << ", expected " << expected[i];
            return;
        }
}

//==============================================================================
TEST (MetronomeTest, ClickTrainsOfEverySoundMatchTheClickFormulas)
{
    constexpr double rate = 48000.0;

    struct Case
    {
        const char* name;
        Settings settings;
        int stepsPerBeat;
        std::function<int (int)> types;
    };

    auto settings = [] (int sound, int beats, int noteValue, int subdivision, bool accent)
    {
        Settings s;
        s.sound = sound;
        s.beats = beats;
        s.noteValue = noteValue;
        s.subdivision = subdivision;
        s.accent = accent;
        return s;
    };

    const Case cases[] = {
        { "beep 4/4", settings (0, 4, 4, 0, true), 1, plainTypes (1, 4) },
        { "beep 4/4 in 16ths", settings (0, 4, 4, 3, true), 4, plainTypes (4, 4) },
        { "wood 4/4 in 8ths", settings (1, 4, 4, 1, true), 2, plainTypes (2, 4) },
        { "wood 3/4 without accent", settings (1, 3, 4, 0, false), 1, plainTypes (1, 3, false) },
        { "tick 4/4 in triplets", settings (2, 4, 4, 2, true), 3, plainTypes (3, 4) },
        { "beep 6/8 accents beats 1 and 4", settings (0, 6, 8, 0, true), 1,
          [] (int s) { return s % 6 == 0 ? 4 : (s % 6 == 3 ? 3 : 2); } },
        { "wood 12/8", settings (1, 12, 8, 0, true), 1,
          [] (int s) { return s % 12 == 0 ? 4 : (s % 3 == 0 ? 3 : 2); } },
        { "tick 6/8 without accent", settings (2, 6, 8, 0, false), 1, [] (int) { return 2; } },
    };

    for (const auto& c : cases)
    {
        Metronome m;
        m.prepare (rate);
        const int total = (int) rate * 5;
        const auto out = render (m, c.settings, total, 512);
        const auto onsets = gridOnsets (rate, c.settings.bpm, c.settings.noteValue, c.stepsPerBeat, 0, total, c.types);
        expectMatches (out.left, referenceTrain (rate, total, onsets, c.settings.sound, c.settings.level), c.name);
        expectMatches (out.right, out.left, std::string (c.name) + ", right channel");
    }
}

TEST (MetronomeTest, FirstSampleOfAStartIsTheBarAccentOnset)
{
    // At 44100 Hz a Beep accent lasts 9261 samples and its attack 13.
    Metronome m;
        m.prepare (44100.0);
    Settings s;
    const auto out = render (m, s, 9300, 9300);
    const auto expected = referenceTrain (44100.0, 9300, { { 0, 4 } }, 0, 0.7f);

    expectMatches (out.left, expected, "accent");
    EXPECT_EQ (out.left[0], 0.0f);    // sin (0)
    EXPECT_NE (out.left[1], 0.0f);    // the onset is sample 0
    EXPECT_NE (out.left[9260], 0.0f); // last sample of the click
    EXPECT_EQ (out.left[9261], 0.0f);
    EXPECT_EQ (m.currentBeat.load(), 0);

    // Tick's first sample already sounds.
    Metronome tick;
        tick.prepare (44100.0);
    s.sound = 2;
    EXPECT_NE (render (tick, s, 1, 1).left[0], 0.0f);
}

TEST (MetronomeTest, ClickTypesFollowTheMetre)
{
    struct Case
    {
        int stepsPerBeat, beats, noteValue;
        bool accent;
        std::vector<int> types; // one per step of the bar
    };

    const Case cases[] = {
        { 1, 4, 4, true, { 4, 2, 2, 2 } },
        { 1, 4, 4, false, { 2, 2, 2, 2 } },
        { 1, 6, 8, true, { 4, 2, 2, 3, 2, 2 } },
        { 1, 6, 8, false, { 2, 2, 2, 2, 2, 2 } },
        { 1, 12, 8, true, { 4, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2 } },
        { 1, 9, 16, true, { 4, 2, 2, 3, 2, 2, 3, 2, 2 } },
        { 1, 3, 8, true, { 4, 2, 2 } },
        { 1, 6, 4, true, { 4, 2, 2, 2, 2, 2 } },
        { 3, 2, 4, true, { 4, 1, 1, 2, 1, 1 } },
        { 2, 6, 8, true, { 4, 1, 2, 1, 2, 1, 3, 1, 2, 1, 2, 1 } },
    };

    for (const auto& c : cases)
        for (int step = 0; step < (int) c.types.size(); ++step)
            EXPECT_EQ (Metronome::clickTypeFor (step, c.stepsPerBeat, c.beats, c.noteValue, c.accent), c.types[(size_t) step])
                << c.beats << "/" << c.noteValue << " steps per beat " << c.stepsPerBeat << " accent " << c.accent
                << " step " << step;
}

TEST (MetronomeTest, TempoMetreAndSubdivisionAreClampedPerBlock)
{
    constexpr double rate = 8000.0;

    struct Case
    {
        const char* name;
        double bpm;            // settings tempo, or the host's when hostTempo
        bool hostTempo;
        int beats, noteValue, subdivision;
        double expectedBpm;
        int expectedBeats, expectedNoteValue, expectedStepsPerBeat;
    };

    const Case cases[] = {
        { "settings 20 BPM", 20.0, false, 4, 4, 0, 30.0, 4, 4, 1 },
        { "settings 400 BPM", 400.0, false, 4, 4, 0, 300.0, 4, 4, 1 },
        { "host 0.5 BPM", 0.5, true, 4, 4, 0, 1.0, 4, 4, 1 },
        { "host 2000 BPM", 2000.0, true, 4, 4, 0, 999.0, 4, 4, 1 },
        { "host 97 BPM unclamped", 97.0, true, 3, 4, 0, 97.0, 3, 4, 1 },
        { "note value 3", 120.0, false, 4, 3, 0, 120.0, 4, 4, 1 },
        { "note value 64", 120.0, false, 4, 64, 0, 120.0, 4, 4, 1 },
        { "note value 2", 120.0, false, 4, 2, 0, 120.0, 4, 2, 1 },
        { "note value 32", 120.0, false, 4, 32, 0, 120.0, 4, 32, 1 },
        { "beats 0", 120.0, false, 0, 4, 0, 120.0, 1, 4, 1 },
        { "beats 20", 600.0, true, 20, 4, 0, 600.0, 16, 4, 1 },
        { "subdivision 7", 120.0, false, 4, 4, 7, 120.0, 4, 4, 1 },
        { "subdivision -1", 120.0, false, 4, 4, -1, 120.0, 4, 4, 1 },
    };

    for (const auto& c : cases)
    {
        Settings s;
        s.bpm = c.hostTempo ? 120.0 : c.bpm;
        s.beats = c.hostTempo ? 7 : c.beats;
        s.noteValue = c.hostTempo ? 16 : c.noteValue;
        s.subdivision = c.subdivision;

        Metronome::HostTransport host;
        host.tempo = c.bpm;
        host.beatsPerBar = c.beats;
        host.noteValue = c.noteValue;
        host.playing = false; // the engine's own grid with the host's tempo and metre

        const double stepSamples = 60.0 * rate * 4.0 / c.expectedNoteValue / c.expectedStepsPerBeat / c.expectedBpm;
        const int total = std::min ((int) (stepSamples * (c.expectedBeats + 1.5)), (int) rate * 200);

        Metronome m;
        m.prepare (rate);
        const auto out = render (m, s, total, 1000, [&] (int, Settings&, Metronome::HostTransport*& t)
        {
            if (c.hostTempo)
                t = &host;
        });

        const auto onsets = gridOnsets (rate, c.expectedBpm, c.expectedNoteValue, c.expectedStepsPerBeat, 0, total,
                                        plainTypes (c.expectedStepsPerBeat, c.expectedBeats));
        ASSERT_GE (onsets.size(), 2u) << c.name;
        expectMatches (out.left, referenceTrain (rate, total, onsets, 0, 0.7f), c.name);
    }
}

TEST (MetronomeTest, CountInClicksItsBarsThenStaysSilentWhileTheBeatRunsOn)
{
    constexpr double rate = 8000.0;
    const int beat = 4000; // 120 BPM
    Settings s;
    s.countIn = 2;

    for (int countIn : { 1, 2 })
    {
        s.countIn = countIn;
        Metronome m;
        m.prepare (rate);
        const int total = beat * 4 * (countIn + 2);
        std::vector<int> beats;

        const auto out = render (m, s, total, beat / 2, [&] (int start, Settings&, Metronome::HostTransport*&)
        {
            if (start % beat == beat / 2)
            {
                beats.push_back (m.currentBeat.load());
                EXPECT_EQ (m.countInDone.load(), start > beat * 4 * countIn) << "before the block at " << start;
            }
        });

        const auto all = gridOnsets (rate, 120.0, 4, 1, 0, total, plainTypes (1, 4));
        std::vector<Onset> heard (all.begin(), all.begin() + 4 * countIn);
        expectMatches (out.left, referenceTrain (rate, total, heard, 0, 0.7f), "count-in " + std::to_string (countIn));

        EXPECT_TRUE (m.countInDone.load());
        ASSERT_EQ ((int) beats.size(), total / beat);
        for (size_t i = 0; i < beats.size(); ++i)
            EXPECT_EQ (beats[i], (int) i % 4) << "beat lamp " << i;

        // A restart clicks the count-in bars again.
        m.requestRestart();
        auto again = render (m, s, total, beat / 2);
        EXPECT_FALSE (out.left.empty());
        expectMatches (again.left, referenceTrain (rate, total, heard, 0, 0.7f), "after restart");
    }

    // Without a count-in it clicks on.
    s.countIn = 0;
    Metronome m;
        m.prepare (rate);
    const int total = beat * 16;
    const auto out = render (m, s, total, 333);
    expectMatches (out.left, referenceTrain (rate, total, gridOnsets (rate, 120.0, 4, 1, 0, total, plainTypes (1, 4)), 0, 0.7f),
                   "no count-in");
    EXPECT_FALSE (m.countInDone.load());
}

TEST (MetronomeTest, StoppingLetsTheClickFinishAndStartingAgainBeginsTheBar)
{
    constexpr double rate = 48000.0;
    Metronome m;
        m.prepare (rate);
    Settings s;

    auto out = render (m, s, 1000, 1000);
    EXPECT_EQ (m.currentBeat.load(), 0);

    s.running = false;
    out = render (m, s, 1, 1, {}, out);
    EXPECT_EQ (m.currentBeat.load(), -1);
    EXPECT_FALSE (m.countInDone.load());
    out = render (m, s, 60000, 4096, {}, out);

    s.running = true;
    out = render (m, s, 20000, 4096, {}, out);

    const auto expected = referenceTrain (rate, 81001, { { 0, 4 }, { 61001, 4 } }, 0, 0.7f);
    expectMatches (out.left, expected, "stop and start");
    EXPECT_EQ (m.currentBeat.load(), 0);
}

TEST (MetronomeTest, StoppedAndSilentLeavesTheOutputAloneAndDropsRequests)
{
    constexpr double rate = 48000.0;
    Metronome m;
    m.prepare (rate);
    Settings s;
    s.running = false;

    std::vector<float> left (512, 0.25f), right (512, -0.25f);
    float* channels[2] = { left.data(), right.data() };
    m.requestRestart();
    m.requestResync();

    for (int block = 0; block < 3; ++block)
        m.render (channels, 2, 512, toAtomics (s), nullptr);

    EXPECT_EQ (std::count (left.begin(), left.end(), 0.25f), 512);
    EXPECT_EQ (std::count (right.begin(), right.end(), -0.25f), 512);
    EXPECT_EQ (m.currentBeat.load(), -1);
    EXPECT_FALSE (m.countInDone.load());

    // Started later, it begins the bar afresh on the first sample.
    s.running = true;
    const auto out = render (m, s, 30000, 512);
    expectMatches (out.left, referenceTrain (rate, 30000, { { 0, 4 }, { 24000, 2 } }, 0, 0.7f), "start after a stop");
}

TEST (MetronomeTest, ResyncMovesTheBeatToTheBlockStart)
{
    constexpr double rate = 48000.0;

    struct Case
    {
        const char* name;
        int subdivision;
        int resyncAt;                // samples after the start
        std::vector<Onset> expected; // within the first 60000 samples
    };

    // 120 BPM: a beat is 24000 samples. In the first half of a beat the beat restarts at the
    // resync without a click; in the second half the next beat clicks on the next sample.
    const Case cases[] = {
        { "first half", 0, 6000, { { 0, 4 }, { 30000, 2 }, { 54000, 2 } } },
        { "just before half", 0, 11999, { { 0, 4 }, { 35999, 2 }, { 59999, 2 } } },
        { "second half", 0, 18000, { { 0, 4 }, { 18000, 2 }, { 42000, 2 } } },
        { "8ths, second half", 1, 18000, { { 0, 4 }, { 12000, 1 }, { 18000, 2 }, { 30000, 1 }, { 42000, 2 }, { 54000, 1 } } },
        { "8ths, first half", 1, 30000, { { 0, 4 }, { 12000, 1 }, { 24000, 2 }, { 42000, 1 }, { 54000, 2 } } },
    };

    for (const auto& c : cases)
    {
        Metronome m;
        m.prepare (rate);
        Settings s;
        s.subdivision = c.subdivision;
        auto out = render (m, s, c.resyncAt, 700);
        m.requestResync();
        out = render (m, s, 60000 - c.resyncAt, 700, {}, out);
        expectMatches (out.left, referenceTrain (rate, 60000, c.expected, 0, 0.7f), c.name);
    }

    // A resync asked for while stopped is dropped: the start fires the bar on its first sample.
    Metronome m;
        m.prepare (rate);
    Settings stopped;
    stopped.running = false;
    render (m, stopped, 100, 100);
    m.requestResync();
    render (m, stopped, 100, 100);
    const auto out = render (m, Settings {}, 30000, 512);
    expectMatches (out.left, referenceTrain (rate, 30000, { { 0, 4 }, { 24000, 2 } }, 0, 0.7f), "resync while stopped");
}

TEST (MetronomeTest, HostModeAlignsTheGridToTheHostPosition)
{
    constexpr double rate = 48000.0;
    const double quartersPerSample = 120.0 / (60.0 * rate);

    struct Case
    {
        const char* name;
        double startPosition, lastBarStart;
        int blockSize;
        std::vector<Onset> expected; // within 100000 samples
    };

    const Case cases[] = {
        // A block that starts exactly on a bar line fires the bar accent on its first sample.
        { "on the bar line", 8.0, 8.0, 480, { { 0, 4 }, { 24000, 2 }, { 48000, 2 }, { 72000, 2 }, { 96000, 4 } } },
        // Half-way through beat 2 of a bar: the next click is beat 3.
        { "mid bar", 9.5, 8.0, 480, { { 12000, 2 }, { 36000, 2 }, { 60000, 4 }, { 84000, 2 } } },
        { "mid bar, odd blocks", 9.5, 8.0, 333, { { 12000, 2 }, { 36000, 2 }, { 60000, 4 }, { 84000, 2 } } },
        // A position a little before the bar given by the host.
        { "just before the bar", 7.75, 4.0, 512, { { 6000, 4 }, { 30000, 2 }, { 54000, 2 }, { 78000, 2 } } },
    };

    for (const auto& c : cases)
    {
        Metronome m;
        m.prepare (rate);
        Metronome::HostTransport host;
        host.tempo = 120.0;
        host.playing = true;

        const auto out = render (m, Settings {}, 100000, c.blockSize, [&] (int start, Settings&, Metronome::HostTransport*& t)
        {
            host.position = c.startPosition + start * quartersPerSample;
            host.lastBarStart = c.lastBarStart + 4.0 * std::floor ((host.position - c.lastBarStart) / 4.0);
            t = &host;
        });

        expectMatches (out.left, referenceTrain (rate, 100000, c.expected, 0, 0.7f), c.name);
    }
}

TEST (MetronomeTest, WhenTheHostStopsTheOwnGridRunsOnFromTheHostsStep)
{
    constexpr double rate = 48000.0;
    Metronome m;
        m.prepare (rate);
    Metronome::HostTransport host;
    host.tempo = 120.0;
    host.playing = true;
    host.position = 9.5;
    host.lastBarStart = 8.0;

    // 6000 samples of the host (no click yet: beat 3 is 12000 samples away), then the host stops
    // and the aligned grid carries on by itself from where the host left it.
    auto out = render (m, Settings {}, 6000, 6000, [&] (int, Settings&, Metronome::HostTransport*& t) { t = &host; });
    host.playing = false;
    out = render (m, Settings {}, 94000, 1000, [&] (int, Settings&, Metronome::HostTransport*& t) { t = &host; }, out);

    expectMatches (out.left, referenceTrain (rate, 100000, { { 12000, 2 }, { 36000, 2 }, { 60000, 4 }, { 84000, 2 } }, 0, 0.7f),
                   "host stops");
    EXPECT_EQ (m.currentBeat.load(), 1);
}

TEST (MetronomeTest, SwitchingToOrFromTheHostCountsTheCountInAfresh)
{
    constexpr double rate = 48000.0;
    const double quartersPerSample = 120.0 / (60.0 * rate);
    Settings s;
    s.countIn = 1;

    // One bar on the own grid clicks, the second stays silent.
    Metronome m;
    m.prepare (rate);
    auto out = render (m, s, 120000, 512);
    EXPECT_TRUE (m.countInDone.load());

    // The host starts playing half-way through beat 2: the bar count starts again, so the rest
    // of that bar and the next whole bar click before the count-in silences it again.
    Metronome::HostTransport host;
    host.tempo = 120.0;
    host.playing = true;
    out = render (m, s, 200000, 512, [&] (int start, Settings&, Metronome::HostTransport*& t)
    {
        host.position = 9.5 + start * quartersPerSample;
        host.lastBarStart = 8.0 + 4.0 * std::floor ((host.position - 8.0) / 4.0);
        t = &host;
    }, out);
    EXPECT_TRUE (m.countInDone.load());

    // The host stops two beats into a silent bar: the own grid runs on from there and clicks
    // the rest of that bar and one more.
    host.playing = false;
    out = render (m, s, 200000, 512, [&] (int, Settings&, Metronome::HostTransport*& t) { t = &host; }, out);

    std::vector<Onset> expected { { 0, 4 }, { 24000, 2 }, { 48000, 2 }, { 72000, 2 } };
    for (auto o : std::vector<Onset> { { 12000, 2 }, { 36000, 2 }, { 60000, 4 }, { 84000, 2 }, { 108000, 2 }, { 132000, 2 } })
        expected.push_back ({ 120000 + o.sample, o.type });
    // Host mode ended at host position 17 5/6: the own grid goes on with beat 3 of that bar.
    for (auto o : std::vector<Onset> { { 4000, 2 }, { 28000, 2 }, { 52000, 4 }, { 76000, 2 }, { 100000, 2 }, { 124000, 2 } })
        expected.push_back ({ 320000 + o.sample, o.type });

    expectMatches (out.left, referenceTrain (rate, 520000, expected, 0, 0.7f), "host and own grid");
}

TEST (MetronomeTest, PrepareAndRestartBeginAgainAtTheFirstBeat)
{
    constexpr double rate = 48000.0;

    for (bool usePrepare : { true, false })
    {
        Metronome m;
        m.prepare (rate);
        auto out = render (m, Settings {}, 36000, 512); // beats at 0 and 24000

        if (usePrepare)
            m.prepare (rate);
        else
            m.requestRestart();

        out = render (m, Settings {}, 30000, 512, {}, out);
        expectMatches (out.left, referenceTrain (rate, 66000, { { 0, 4 }, { 24000, 2 }, { 36000, 4 }, { 60000, 2 } }, 0, 0.7f),
                       usePrepare ? "prepare" : "restart");
    }

    // A rate of 0 or less is taken as 44100 Hz.
    Metronome m;
        m.prepare (0.0);
    EXPECT_EQ (m.getSampleRate(), 44100.0);
    m.prepare (-5.0);
    EXPECT_EQ (m.getSampleRate(), 44100.0);
    EXPECT_EQ (m.currentBeat.load(), -1);
}

TEST (MetronomeTest, MonoOutputAndANullSecondChannel)
{
    Metronome m;
        m.prepare (48000.0);
    std::vector<float> mono (2000, 0.0f);
    float* channels[2] = { mono.data(), nullptr };
    m.render (channels, 2, 2000, toAtomics (Settings {}), nullptr);
    expectMatches (mono, referenceTrain (48000.0, 2000, { { 0, 4 } }, 0, 0.7f), "null second channel");

    // The clicks are added to what the channel holds.
    std::vector<float> held (2000, 0.25f);
    Metronome other;
        other.prepare (48000.0);
    float* one[1] = { held.data() };
    other.render (one, 1, 2000, toAtomics (Settings {}), nullptr);
    for (size_t i = 0; i < held.size(); ++i)
        ASSERT_NEAR (held[i], 0.25f + mono[i], 1.0e-6f) << i;
}

} // namespace
