#pragma once

namespace zarnel
{

/** Maps a normalised control position to a frequency on a logarithmic scale:
    20 Hz at 0, about 632 Hz at 0.5, 20 kHz at 1. The position is clamped to 0..1.
    Allocation-free; safe on the audio thread.
*/
float logFrequencyFromNormalised (float normalised) noexcept;

/** The inverse of logFrequencyFromNormalised: 20 Hz and below give 0, 20 kHz and
    above give 1.
*/
float normalisedFromLogFrequency (float hertz) noexcept;

} // namespace zarnel
