/*
 * Mixes synthesized clicks into the output on a grid of steps, and derives a tempo from taps. Each
 * block, render reads the settings, settles where the grid stands (from the host, a resync, a
 * restart or the previous block) and then advances stepPhase sample by sample. Each wrap of the
 * phase moves to the next step and starts the single click voice, unless the count-in is over.
 * Requests arrive as atomic flags that a block consumes; the grid and voice state carry over from
 * one block to the next. TapTempo stands apart and averages the intervals of recent taps.
 */
#include "tools/Metronome.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

/** Click gain, frequency and decay time, indexed by [sound][4 - type]: bar accent, group accent,
    beat, subdivision. Tick has no pitch. */
constexpr float clickGains[4] = { 1.0f, 0.8f, 0.65f, 0.4f };
constexpr float clickFrequencies[3][4] = { { 1760.0f, 1320.0f, 880.0f, 880.0f },
                                           { 1250.0f, 1050.0f, 880.0f, 880.0f },
                                           { 0.0f, 0.0f, 0.0f, 0.0f } };
constexpr double clickTaus[3][4] = { { 0.03, 0.03, 0.03, 0.015 },
                                     { 0.018, 0.018, 0.018, 0.01 },
                                     { 0.006, 0.004, 0.004, 0.004 } };

/** Wraps a phase in cycles back into 0..1. */
inline double wrapPhase (double phase) noexcept { return phase - std::floor (phase); }

/** x mod m in 0..m - 1 for any sign of x (m > 0). */
inline int positiveModulo (long long x, int m) noexcept
{
    // The remainder takes the sign of x, so -1 % 8 is -1 and becomes 7, the last step of the bar.
    const auto r = (int) (x % m);
    return r < 0 ? r + m : r;
}
} // namespace

MetronomeSettings& MetronomeSettings::operator= (const MetronomeSettings& other) noexcept
{
    // Each value is copied by itself, so a reader running at the same time can see a mix of old
    // and new settings.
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

//==============================================================================
int Metronome::stepsPerBeatFor (int subdivision) noexcept
{
    // 1, 2 and 3 give 2, 3 and 4 steps per beat; other values give one step, the beat itself.
    return subdivision >= 1 && subdivision <= 3 ? subdivision + 1 : 1;
}

int Metronome::effectiveNoteValue (int noteValue) noexcept
{
    // render divides by the result, so an unknown value, 0 included, becomes a quarter note.
    switch (noteValue)
    {
        case 1: case 2: case 4: case 8: case 16: case 32: return noteValue;
        default: return 4;
    }
}

int Metronome::clickTypeFor (int stepInBar, int stepsPerBeat, int beatsPerBar, int noteValue, bool accent) noexcept
{
    if (stepInBar % stepsPerBeat != 0)
        return subdivisionClick;

    const int beat = stepInBar / stepsPerBeat;

    // With the accent off, the first beat sounds like the others.
    if (beat == 0)
        return accent ? barAccentClick : beatClick;

    // Groups of three, as in 6/8, where beat 3 gets the group accent. 3/8 is a single group, so it
    // has only the bar accent.
    if (accent && noteValue >= 8 && beatsPerBar > 3 && beatsPerBar % 3 == 0 && beat % 3 == 0)
        return groupAccentClick;

    return beatClick;
}

//==============================================================================
void Metronome::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // A ramp of 0.3 ms, 13 samples at 44100 Hz, and at least 1 because nextVoiceSample divides by
    // it.
    attackSamples = std::max (1, (int) (sampleRate * 0.0003));
    // Makes the next running block start afresh, or take its place from a playing host.
    aligned = false;
    stepPhase = 0.0;
    voice.active = false;
    currentBeat = -1;
}

void Metronome::startVoice (int type, int sound) noexcept
{
    const int s = std::clamp (sound, 0, 2);
    const int column = 4 - std::clamp (type, 1, 4);

    // There is one voice, so a new click replaces one that is still ringing. The noise state is
    // not reset, so successive noise clicks differ.
    voice.active = true;
    voice.sound = s;
    voice.sampleCount = 0;
    voice.envelope = 1.0f;
    voice.phase1 = 0.0;
    voice.phase2 = 0.0;
    voice.previousNoise = 0.0f;
    voice.gain = clickGains[column];

    if (s != 2)
        voice.frequency = clickFrequencies[s][column];

    const double tau = clickTaus[s][column];
    // A factor applied per sample that brings the envelope to 1/e after tau seconds. The click
    // ends after 7 tau, when about 0.0009 is left, so the cut is not heard; for 0.03 s at 48000 Hz
    // that is about 10080 samples.
    voice.decay = std::exp (-1.0f / ((float) sampleRate * (float) tau));
    voice.length = (int) (tau * 7.0 * sampleRate);
}

float Metronome::nextVoiceSample (float clickAmplitude) noexcept
{
    float value = 0.0f;

    if (voice.sound == 0)
    {
        value = (float) std::sin (twoPi * voice.phase1);
        voice.phase1 = wrapPhase (voice.phase1 + voice.frequency / sampleRate);
    }
    else if (voice.sound == 1)
    {
        value = (float) (std::sin (twoPi * voice.phase2) * 0.35 + std::sin (twoPi * voice.phase1));
        voice.phase1 = wrapPhase (voice.phase1 + voice.frequency / sampleRate);
        // The second partial, at 2.68 times the frequency, is not a harmonic and so needs its own
        // phase.
        voice.phase2 = wrapPhase (voice.phase2 + voice.frequency * 2.68 / sampleRate);
    }
    else
    {
        voice.noiseState = voice.noiseState * 1664525u + 1013904223u;
        const float noise = (float) (voice.noiseState >> 8) * (1.0f / 8388608.0f) - 1.0f;
        // The difference of neighbouring noise values weakens the low frequencies, and the half
        // keeps it within the range of the noise itself.
        value = (noise - voice.previousNoise) * 0.5f;
        voice.previousNoise = noise;
    }

    // Counted before the ramp, so the first sample already has a gain of 1 / attackSamples and the
    // ramp reaches 1 at sample attackSamples.
    ++voice.sampleCount;
    const float ramp = std::min ((float) voice.sampleCount / (float) attackSamples, 1.0f);
    const float out = voice.envelope * value * voice.gain * ramp * clickAmplitude;
    voice.envelope *= voice.decay;

    if (voice.sampleCount >= voice.length)
        voice.active = false;

    return out;
}

bool Metronome::takeRequest (std::atomic<bool>& request) noexcept
{
    // The plain read keeps the usual case, no request, free of a locked exchange.
    return request.load() && request.exchange (false);
}

void Metronome::settleStopped() noexcept
{
    if (takeRequest (restartRequested))
        barCount = 0;

    // A resync asked for while stopped is dropped, or it would shift the beat of the next run.
    takeRequest (resyncRequested);
    aligned = false;

    // Written only when they change, so a stopped metronome costs no atomic stores per block.
    if (currentBeat.load() != -1)
        currentBeat = -1;

    if (countInDone.load())
        countInDone = false;
}

void Metronome::render (float* const* channels, int numChannels, int numSamples,
                        const MetronomeSettings& settingsIn, const HostTransport* transport) noexcept
{
    // Each setting is read once per block, so the sample loop is free of atomic reads.
    const bool running = settingsIn.running.load();

    // Stopped with no click ringing: nothing to add to the output and no grid to keep.
    if (! running && ! voice.active)
    {
        settleStopped();
        return;
    }

    const int sound = settingsIn.sound.load();
    const float level = settingsIn.level.load();
    const bool accent = settingsIn.accent.load();
    const int countInBars = settingsIn.countIn.load();

    // The host's tempo has a wider range than the metronome's own setting, and both stay above 0.
    const double tempo = transport != nullptr ? std::min (std::max (transport->tempo, 1.0), 999.0)
                                              : std::clamp (settingsIn.bpm.load(), 30.0, 300.0);
    const int beatsPerBar = std::clamp (transport != nullptr ? transport->beatsPerBar : settingsIn.beats.load(), 1, 16);
    const int noteValue = effectiveNoteValue (transport != nullptr ? transport->noteValue : settingsIn.noteValue.load());
    const int stepsPerBeat = stepsPerBeatFor (settingsIn.subdivision.load());
    const int stepsPerBar = stepsPerBeat * beatsPerBar;
    const double stepLength = 4.0 / noteValue / stepsPerBeat; // in quarter notes
    // Steps per sample: at 120 and 48000 Hz with two steps per quarter note this is 1 / 12000, one
    // step every 0.25 s.
    const double increment = tempo / (sampleRate * 60.0) / stepLength;

    if (! running)
    {
        // The grid is let go, but the sample loop below still runs, so the last click rings out.
        settleStopped();
    }
    else
    {
        if (takeRequest (restartRequested))
        {
            aligned = false;
            barCount = 0;
            countInDone = false;
            currentBeat = -1;
            // The restart already puts the grid at the top of the bar, so a pending resync has
            // nothing left to do.
            resyncRequested.exchange (false);
        }

        // A host that is present but stopped lends its tempo and meter only; the grid then runs by
        // itself.
        const bool hostMode = transport != nullptr && transport->playing;

        // The bar count begins again when the grid starts or changes between the host's position
        // and its own.
        if (! aligned || hostMode != hostAligned)
            barCount = 0;

        long long newStep = step;

        if (hostMode)
        {
            // A block that starts exactly on a step boundary fires that step on its first sample.
            const double steps = (transport->position - transport->lastBarStart) / stepLength;
            const double whole = std::floor (steps);
            newStep = (long long) whole;
            stepPhase = (steps - whole) - increment;

            if (stepPhase < 0.0)
            {
                // At exactly step 3 the phase is -increment, so it becomes 1 - increment on step
                // 2, and the first sample then wraps onto step 3 and clicks.
                stepPhase += 1.0;
                --newStep;
            }

            resyncRequested.exchange (false);
        }
        else if (aligned)
        {
            if (resyncRequested.exchange (false))
            {
                const int beat = step / stepsPerBeat;
                const int sub = step % stepsPerBeat;
                // The part of the beat that has passed, 0 to 1. With four steps per beat, step 1
                // at phase 0.5 gives 0.375 and restarts this beat; step 3 at phase 0 gives 0.75
                // and jumps to the next.
                const double elapsed = (sub + stepPhase) / stepsPerBeat;

                if (elapsed < 0.5)
                {
                    // The beat restarts now without a new click: its click was already heard.
                    stepPhase = -increment;
                    newStep = (long long) beat * stepsPerBeat;
                }
                else
                {
                    // The next beat's click fires on the next sample.
                    stepPhase = 1.0 - increment;
                    newStep = (long long) beat * stepsPerBeat + stepsPerBeat - 1;
                }
            }
        }
        else
        {
            // A fresh start: the first sample fires the first step of the bar.
            newStep = -1;
            stepPhase = 1.0 - increment;
            resyncRequested.exchange (false);
        }

        // Also brings the step back into range when the bar has become shorter: step 14 of 16
        // becomes step 2 of 12.
        step = positiveModulo (newStep, stepsPerBar);
        aligned = true;
        hostAligned = hostMode;
    }

    // Squared so that the lower part of the level range is finer: 0.5 gives a gain of 0.25.
    const float clickAmplitude = level * level;

    for (int i = 0; i < numSamples; ++i)
    {
        if (running)
        {
            stepPhase += increment;

            // Slightly below 1, because 1 - increment + increment can round to just under 1 and
            // the click would then come a sample late.
            if (stepPhase >= 0.999999999)
            {
                // Keeps the overshoot, so step lengths that are not whole samples don't add up to
                // drift.
                stepPhase -= 1.0;
                step = (step + 1) % stepsPerBar;

                if (step == 0)
                    ++barCount;

                // barCount becomes 1 on the first bar line, so a count-in of 1 clicks through that
                // bar and is done on the next bar line. A partial bar at the start in host mode is
                // not counted.
                if (countInBars > 0 && barCount > countInBars)
                {
                    countInDone = true;
                }
                else
                {
                    startVoice (clickTypeFor (step, stepsPerBeat, beatsPerBar, noteValue, accent), sound);
                    countInDone = false;
                }

                // Still updated after the count-in, when the clicks are silent.
                currentBeat = step / stepsPerBeat;
            }
        }

        if (voice.active)
        {
            // Computed once per sample and added to each channel, so the voice runs at the same
            // rate for any number of channels.
            const float sample = nextVoiceSample (clickAmplitude);

            for (int c = 0; c < numChannels; ++c)
                if (channels[c] != nullptr)
                    channels[c][i] += sample;
        }
    }
}

//==============================================================================
double TapTempo::tap (double timeMs) noexcept
{
    if (count > 0)
    {
        const double last = taps[(size_t) count - 1];

        // A gap over 2000 ms, slower than 30 beats a minute, or a time that doesn't advance starts
        // a new series with this tap.
        if (timeMs - last > 2000.0 || timeMs <= last)
            count = 0;
        else if (count == (int) taps.size())
        {
            // The array is full, so the oldest tap moves to the end, where the new one overwrites
            // it.
            std::rotate (taps.begin(), taps.begin() + 1, taps.end());
            --count;
        }
    }

    taps[(size_t) count++] = timeMs;

    // A single tap has no interval; 0 means there is no tempo yet.
    if (count < 2)
        return 0.0;

    // The inner taps cancel out of the mean: taps at 0, 500 and 1010 ms give 1010 / 2 = 505 ms,
    // about 118.8 beats a minute. Stored times strictly increase, so the interval is above 0.
    const double meanInterval = (taps[(size_t) count - 1] - taps[0]) / (count - 1);
    return std::clamp (60000.0 / meanInterval, 30.0, 300.0);
}

} // namespace zarnel
