#pragma once

namespace zarnel
{

/** The whole input moved by whole semitones ("transpose"). */
class Transpose
{
public:
    /** The pitch shifter's delay in samples for a shift: |1 - r| x 0.021 x rate + 0.008 x rate + 4
        with r = 2^(st / 12), st the shift rounded and clamped to -24..24; a rate of 0 or less
        counts as 44100. */
    static int latencySamples (double sampleRate, float semitones) noexcept;
};

} // namespace zarnel
