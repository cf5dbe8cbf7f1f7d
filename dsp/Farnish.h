#pragma once

namespace zarnel
{

/** The seven-band equaliser.

    For now this holds only the band-type helpers that the catalogue and the
    equaliser's view share: how a band's 0..1 Q control maps to a real Q for
    each band type, and which types have a gain.

    Band types: 0 Peak, 1 Low Shelf, 2 High Shelf, 3 Low Pass, 4 High Pass,
    5 Notch, 6 Band Pass, 7 Off. Any other value is treated as Peak.
*/
class Farnish
{
public:
    /** True for Peak, Low Shelf and High Shelf (types 0, 1 and 2). */
    static bool typeHasGain (int type) noexcept;

    /** The Q (for the shelves: the shelf slope S) of a 0..1 control; x is clamped to 0..1. */
    static float qFromNormalised (int type, float x) noexcept;

    /** The 0..1 control of a Q, clamped to 0..1; the inverse of qFromNormalised. */
    static float normalisedFromQ (int type, float q) noexcept;

    /** The control position of the type's default Q (1 for Peak and shelves,
        0.707 for the passes and Off, 4 for Notch). */
    static float defaultQNormalised (int type) noexcept;
};

} // namespace zarnel
