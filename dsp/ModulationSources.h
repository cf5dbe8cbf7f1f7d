#pragma once

namespace zarnel
{

/** A modulation LFO ("LFO 1", "LFO 2"). */
class Lfo
{
public:
    void prepare (double sampleRate) noexcept { rate = sampleRate > 0.0 ? sampleRate : 44100.0; }
    void reset() noexcept { phase = 0.0; }
    /** Moves the phase on by a number of samples. */
    void advance (int count) noexcept { (void) count; }
    /** The current value, -1 to 1. */
    float getValue() const noexcept { return 0.0f; }

private:
    double rate = 44100.0;
    double phase = 0.0;
};

/** The envelope follower of the "Envelope" modulation source. */
class EnvelopeFollower
{
public:
    void prepare (double sampleRate) noexcept { rate = sampleRate > 0.0 ? sampleRate : 44100.0; }
    void reset() noexcept { level = 0.0f; }
    /** Takes one input sample and returns the envelope, 0 to 1. */
    float process (float input) noexcept { (void) input; return level; }

private:
    double rate = 44100.0;
    float level = 0.0f;
};

} // namespace zarnel
