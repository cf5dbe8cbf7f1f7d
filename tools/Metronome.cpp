#include "tools/Metronome.h"

#include <algorithm>

namespace zarnel
{

MetronomeSettings& MetronomeSettings::operator= (const MetronomeSettings& other) noexcept
{
    running = other.running.load();
    bpm = other.bpm.load();
    beats = other.beats.load();
    noteValue = other.noteValue.load();
    subdivision = other.subdivision.load();
    sound = other.sound.load();
    level = other.level.load();
    accent = other.accent.load();
    followHost = other.followHost.load();
    countIn = other.countIn.load();
    return *this;
}

void Metronome::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    phase = 0.0;
    currentBeat = -1;
}

void Metronome::render (float* const*, int, int, MetronomeSettings settings, const HostTransport*) noexcept
{
    if (! settings.running.load())
        currentBeat = -1;

    resyncRequested = false;
}

double TapTempo::tap (double timeMs) noexcept
{
    const bool continues = count > 0 && timeMs > taps[(size_t) count - 1] && timeMs - taps[(size_t) count - 1] <= 2000.0;

    if (! continues)
    {
        taps[0] = timeMs;
        count = 1;
        return 0.0;
    }

    if (count == (int) taps.size())
    {
        std::rotate (taps.begin(), taps.begin() + 1, taps.end());
        --count;
    }

    taps[(size_t) count++] = timeMs;
    const double meanInterval = (taps[(size_t) count - 1] - taps[0]) / (count - 1);
    return std::clamp (60000.0 / meanInterval, 30.0, 300.0);
}

} // namespace zarnel
