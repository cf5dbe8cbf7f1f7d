/*
 * Collects level, timing and fault figures from the audio callback and turns them into lines of a
 * text log. Each block runs beginBlock, then measureStage for stages 0 to 3, then endBlock, adding
 * to plain fields that the audio thread owns. After about a second of samples the totals are
 * frozen into a ring of snapshots and published through an atomic counter. Input and output
 * samples also go in pairs through a FIFO. flush does the slow work away from the callback: it
 * drains the FIFO, formats the new snapshots, searches for output returning on the input and
 * appends to the file.
 */
#include "core/AudioHealthLog.h"

#include "core/SettingsFolder.h"

#include <cmath>

namespace zarnel
{

namespace
{
// Checked before each append, so the file can pass this size by one flush's worth of text.
constexpr std::int64_t maxLogBytes = 5 * 1024 * 1024;

// Converts an amplitude, not a power: 0.5 gives about -6 dB. Zero has no logarithm, so it takes
// the -120 dB floor that also limits very small values.
float toDb (double linear) noexcept
{
    return linear > 0.0 ? (float) juce::jmax (-120.0, 20.0 * std::log10 (linear)) : -120.0f;
}

// Six characters fit the longest floor value, "-120.0", so the columns line up from row to row.
juce::String pad (float value)
{
    return juce::String (value, 1).paddedLeft (' ', 6);
}

double ticksToMs (std::int64_t ticks) noexcept
{
    return juce::Time::highResolutionTicksToSeconds (ticks) * 1000.0;
}
} // namespace

AudioHealthLog::AudioHealthLog()
    : inputRing ((size_t) fifoSize), outputRing ((size_t) fifoSize),
      inputHistory ((size_t) historySize), outputHistory ((size_t) historySize),
      savedInput ((size_t) savedInputSize)
{
    for (auto& slot : slots)
        slot = Snapshot();
}

// Writes plain fields that the block methods use, so it must not overlap a running callback. The
// started flag is set after the rate and block size, so a flush that sees it also sees their new
// values. Clearing previousStartTicks keeps the pause before a restart from being logged as a gap.
void AudioHealthLog::start (double sampleRate, int samplesPerBlock) noexcept
{
    configuredRate.store (sampleRate);
    blockSize.store (samplesPerBlock);
    windowRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    started.store (true);
    previousStartTicks = 0;
}

//==============================================================================
void AudioHealthLog::beginBlock() noexcept
{
    blockStartTicks = juce::Time::getHighResolutionTicks();

    // Measured from start to start, so a healthy gap is about one block long: 10 ms for 480
    // samples at 48 kHz.
    if (previousStartTicks != 0)
        longestGapMs = juce::jmax (longestGapMs, ticksToMs (blockStartTicks - previousStartTicks));

    previousStartTicks = blockStartTicks;
}

// Stage 0 must come before stage 3 within a block, because the two are stored as a pair.
void AudioHealthLog::measureStage (int stage, const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0 || ! juce::isPositiveAndBelow (stage, 4))
        return;

    double squares = 0.0;
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];

        // A single NaN or infinity would spoil the sum for the whole window. It is left out of the
        // sum and peak but still counts in the sample total, as silence would. A bad sample seen
        // at several stages is counted at each.
        if (! std::isfinite (x))
        {
            ++badSamples;
            continue;
        }

        squares += (double) x * x;
        peak = juce::jmax (peak, std::abs (x));
    }

    stageSquares[(size_t) stage] += squares;
    stageCounts[(size_t) stage] += numSamples;

    if (stage == 0)
    {
        // The input is held back until the output of the same block is known.
        savedCount = juce::jmin (numSamples, savedInputSize);
        std::copy (samples, samples + savedCount, savedInput.begin());
        inputPeak = juce::jmax (inputPeak, peak);
    }
    else if (stage == 3)
    {
        const int count = juce::jmin (savedCount, numSamples);
        int start1, size1, start2, size2;
        // When the FIFO is nearly full the two sizes add up to less than count, and the same tail
        // is dropped from both rings, so input and output stay aligned. A block that crosses the
        // ring's end is split: with 100 places left, 480 samples go in as 100 and 380.
        fifo.prepareToWrite (count, start1, size1, start2, size2);

        std::copy (savedInput.begin(), savedInput.begin() + size1, inputRing.begin() + start1);
        std::copy (samples, samples + size1, outputRing.begin() + start1);
        std::copy (savedInput.begin() + size1, savedInput.begin() + size1 + size2, inputRing.begin() + start2);
        std::copy (samples + size1, samples + size1 + size2, outputRing.begin() + start2);
        fifo.finishedWrite (size1 + size2);

        // A later stage 3 without a new stage 0 then stores nothing instead of pairing old input
        // with new output.
        savedCount = 0;
        outputPeak = juce::jmax (outputPeak, peak);
    }
}

void AudioHealthLog::endBlock (int numSamples) noexcept
{
    const double blockUs = ticksToMs (juce::Time::getHighResolutionTicks() - blockStartTicks) * 1000.0;

    totalBlockUs += blockUs;
    worstBlockUs = juce::jmax (worstBlockUs, blockUs);
    // The first callback sets the minimum, since the cleared value of 0 would otherwise always
    // win.
    minBlock = callbacks == 0 ? numSamples : juce::jmin (minBlock, numSamples);
    maxBlock = juce::jmax (maxBlock, numSamples);
    windowSamples += numSamples;
    ++callbacks;

    // Windows end on block boundaries: at 48 kHz, 512-sample blocks close one after 94 callbacks,
    // or 48128 samples.
    if (windowSamples >= (std::int64_t) windowRate)
        freezeWindow();
}

// Counts towards the window that is open now, so call it before endBlock. The running total is not
// cleared with the window.
void AudioHealthLog::noteStaleBlock (int distance) noexcept
{
    minRepeat = staleBlocks == 0 ? distance : juce::jmin (minRepeat, distance);
    maxRepeat = juce::jmax (maxRepeat, distance);
    ++staleBlocks;
    totalStaleBlocks.fetch_add (1);
}

void AudioHealthLog::freezeWindow() noexcept
{
    // Relaxed is enough here, because only this thread changes the counter.
    const int index = written.load (std::memory_order_relaxed);
    auto& slot = slots[(size_t) (index % numSlots)];

    slot.timeMs = juce::Time::currentTimeMillis();
    slot.windowRate = windowRate;

    for (size_t stage = 0; stage < 4; ++stage)
        slot.stageDb[stage] = stageCounts[stage] > 0 ? toDb (std::sqrt (stageSquares[stage] / (double) stageCounts[stage]))
                                                     : -120.0f;

    slot.inputPeakDb = toDb (inputPeak);
    slot.outputPeakDb = toDb (outputPeak);
    slot.badSamples = badSamples;
    slot.staleBlocks = staleBlocks;
    slot.minRepeat = minRepeat;
    slot.maxRepeat = maxRepeat;
    slot.callbacks = callbacks;
    slot.minBlock = minBlock;
    slot.maxBlock = maxBlock;
    slot.averageBlockUs = callbacks > 0 ? totalBlockUs / callbacks : 0.0;
    slot.worstBlockUs = worstBlockUs;
    slot.longestGapMs = longestGapMs;

    // The release store comes after the slot is filled and pairs with the acquire load in flush,
    // so a reader that sees the new count also sees the slot's contents.
    written.store (index + 1, std::memory_order_release);
    clearWindow();
}

// previousStartTicks is left alone, so a gap that spans two windows is still measured and lands in
// the later one.
void AudioHealthLog::clearWindow() noexcept
{
    stageSquares = {};
    stageCounts = {};
    inputPeak = outputPeak = 0.0f;
    badSamples = staleBlocks = minRepeat = maxRepeat = callbacks = minBlock = maxBlock = 0;
    windowSamples = 0;
    totalBlockUs = worstBlockUs = longestGapMs = 0.0;
}

//==============================================================================
juce::File AudioHealthLog::getLogFile()
{
    return settings::getAppDataFolder().getChildFile ("Audio Log.txt");
}

juce::String AudioHealthLog::formatSnapshot (const Snapshot& s)
{
    juce::String line;
    line << juce::Time (s.timeMs).toString (false, true, true, true);
    line << "  in " << pad (s.stageDb[0]) << " (peak " << pad (s.inputPeakDb) << ")";
    line << "  pre-amp " << pad (s.stageDb[1]) << "  amp+cab " << pad (s.stageDb[2]);
    line << "  out " << pad (s.stageDb[3]) << " (peak " << pad (s.outputPeakDb) << ") dB";
    line << "  bad samples " << s.badSamples;

    if (s.staleBlocks > 0)
    {
        line << "  STALE INPUT " << s.staleBlocks << " blocks muted (repeat of " << s.minRepeat;
        if (s.maxRepeat != s.minRepeat)
            line << "-" << s.maxRepeat;
        line << " blocks back)";
    }

    line << "  callbacks " << s.callbacks << "  block " << s.minBlock;
    if (s.maxBlock != s.minBlock)
        line << "-" << s.maxBlock;

    line << "  cpu avg " << juce::roundToInt (s.averageBlockUs) << " us worst " << juce::roundToInt (s.worstBlockUs) << " us";

    // The time one block of the largest size lasts, for comparison with the longest gap: 480
    // samples at 48 kHz give 10 ms.
    const double budget = s.maxBlock > 0 && s.windowRate > 0.0 ? s.maxBlock * 1000.0 / s.windowRate : 0.0;
    line << "  longest gap " << juce::String (s.longestGapMs, 2) << " ms (budget " << juce::String (budget, 2) << " ms)";

    if (s.stageDb[3] > -30.0f && s.stageDb[0] < -55.0f)
        line << "  <-- LOUD WITH NO INPUT";

    return line;
}

// Finds the delay at which the input looks most like earlier output, by normalised correlation
// over lags of 0 to 2400 samples (50 ms at 48 kHz). It does about 2400 passes over the history,
// too much for the audio thread.
juce::String AudioHealthLog::describeFeedback (const float* input, const float* output, int n, double rate)
{
    constexpr int maxLag = 2400;

    if (input == nullptr || output == nullptr || n < 8192)
        return {};

    // Starting at maxLag keeps output[t - lag] inside the array and compares every lag over the
    // same input samples.
    const int from = maxLag, count = n - maxLag;
    double inputSquares = 0.0, outputSquares = 0.0;

    for (int t = from; t < n; ++t)
    {
        inputSquares += (double) input[t] * input[t];
        outputSquares += (double) output[t] * output[t];
    }

    // Mean squares of 1e-6 and 1e-10 are -60 dB and -100 dB; below them a match would say little.
    // This also keeps inputSquares above zero for the division below.
    if (outputSquares / count < 1e-6 || inputSquares / count < 1e-10)
        return {};

    double bestR = 0.0, bestC = 0.0, bestE = 1.0;
    int bestLag = 0;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double c = 0.0, e = 0.0;

        for (int t = from; t < n; ++t)
        {
            const double y = output[t - lag];
            c += input[t] * y;
            e += y * y;
        }

        // Ranges from 0 for unrelated signals to 1 for a scaled copy. The absolute value lets an
        // inverted copy match too.
        const double r = e > 0.0 ? std::abs (c) / std::sqrt (e * inputSquares) : 0.0;

        if (r > bestR)
        {
            bestR = r;
            bestC = c;
            bestE = e;
            bestLag = lag;
        }
    }

    // The least-squares gain from output to input. If the input is -0.1 times the output 480
    // samples earlier, the match is 1.00 at 10.00 ms, the level is -20.0 dB and the negative sum
    // adds "inverted".
    const double gain = std::abs (bestC) / bestE;
    const float level = toDb (gain);

    juce::String text;
    text << "  | output back on input: match " << juce::String (bestR, 2) << " at "
         << juce::String (bestLag * 1000.0 / rate, 2) << " ms (" << bestLag << " samples), "
         << juce::String (level, 1) << " dB";

    if (bestC < 0.0)
        text << " inverted";

    return text;
}

void AudioHealthLog::flush()
{
    juce::String text;

    // The exchange clears the flag as it reads it, so one start prints one header.
    if (started.exchange (false))
        text << "---- " << juce::Time::getCurrentTime().toString (true, true, true, true) << "  audio started "
             << juce::String (configuredRate.load()) << " Hz, " << blockSize.load() << " samples\n";

    // Move what the audio thread left in the FIFO into the histories.
    int start1, size1, start2, size2;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    auto append = [this] (int start, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            // A full history drops its oldest 1024 samples at once, so the costly shift happens
            // once per 1024 samples and not for each one.
            if (historyFill >= historySize)
            {
                std::copy (inputHistory.begin() + 1024, inputHistory.end(), inputHistory.begin());
                std::copy (outputHistory.begin() + 1024, outputHistory.end(), outputHistory.begin());
                historyFill -= 1024;
            }

            inputHistory[(size_t) historyFill] = inputRing[(size_t) (start + i)];
            outputHistory[(size_t) historyFill] = outputRing[(size_t) (start + i)];
            ++historyFill;
        }
    };

    append (start1, size1);
    append (start2, size2);
    fifo.finishedRead (size1 + size2);

    const int newest = written.load (std::memory_order_acquire);
    // Windows older than the last numSlots have been overwritten, so a late flush skips them.
    printed = juce::jmax (printed, newest - numSlots);

    for (; printed < newest; ++printed)
    {
        const auto& snapshot = slots[(size_t) (printed % numSlots)];
        text << formatSnapshot (snapshot);

        // The histories hold the latest audio, so the search belongs only to the newest window.
        if (printed == newest - 1)
            text << describeFeedback (inputHistory.data(), outputHistory.data(), historyFill, snapshot.windowRate);

        text << "\n";
    }

    if (text.isEmpty())
        return;

    const auto file = getLogFile();

    // After the move, file still names the original path, so the append below begins a new log.
    if (file.getSize() > maxLogBytes)
        file.moveFileTo (file.getSiblingFile ("Audio Log.old.txt"));

    file.getParentDirectory().createDirectory();
    file.appendText (text, false, false, "\n");
}

} // namespace zarnel
