#pragma once

// Where each control of a catalogue entry sits in the engine's flat list of values. The
// mappings of the units read the values by these names; the catalogue builds its controls in
// the same order, and a test holds every name against the control id at its position.

namespace zarnel::fx::pos
{

namespace comp      { enum : int { sustain, attack, release, level, blend, count }; }
namespace swell     { enum : int { rise, threshold, count }; }
namespace od        { enum : int { drive, tone, level, count }; }
namespace fuzz      { enum : int { amount, tone, bias, level, count }; }
namespace wah       { enum : int { mode, position, resonance, sensitivity, rate, count }; }
namespace talk      { enum : int { mode, vowel, resonance, sensitivity, rate, mix, count }; }
namespace octave    { enum : int { sub1, sub2, up, dry, count }; }
namespace harm      { enum : int { voice1, voice2, voice2Level, detune, bend, mix, count }; }
namespace transpose { enum : int { shift, mix, tone, level, count }; }
namespace chorus    { enum : int { rate, depth, mix, width, count }; }
namespace flanger   { enum : int { rate, depth, feedback, manual, mix, count }; }
namespace phaser    { enum : int { rate, depth, feedback, stages, mix, count }; }
namespace vibe      { enum : int { rate, intensity, mode, count }; }
namespace trem      { enum : int { shape, rate, depth, stereo, count }; }
namespace delay     { enum : int { type, time, sync, division, feedback, tone, mod, mix, count }; }
namespace reverb    { enum : int { type, size, damping, preDelay, mix, count }; }
namespace crush     { enum : int { bits, rate, tone, mix, count }; }
namespace ring      { enum : int { mode, frequency, feedback, mix, count }; }
namespace freeze    { enum : int { hold, autoCapture, fade, level, dry, count }; }
namespace glitch    { enum : int { step, chance, repeats, reverse, octave, mix, count }; }
namespace lofi      { enum : int { wow, flutter, saturation, age, mix, count }; }

namespace roruz
{
enum : int { threshold, hysteresis, range, attack, hold, release, lookahead, keyHighPass, keyLowPass,
             listen, mode, key, output, mix, count };
}

/** The fixed-band equaliser: the seven band gains, then the output level. */
namespace eq
{
constexpr int numBands = 7;
constexpr int band (int b) noexcept { return b; }
enum : int { level = numBands, count };
}

/** The seven-band equaliser: type, frequency, gain and Q of each band, the output level, the
    seven slopes, the dynamic part of each band, then the channel mode and the auto gain. */
namespace peq
{
constexpr int numBands = 7;
constexpr int type (int b) noexcept      { return 4 * b; }
constexpr int frequency (int b) noexcept { return 4 * b + 1; }
constexpr int gain (int b) noexcept      { return 4 * b + 2; }
constexpr int q (int b) noexcept         { return 4 * b + 3; }
enum : int { level = 4 * numBands };
constexpr int slope (int b) noexcept     { return level + 1 + b; }
constexpr int dynamic (int b) noexcept   { return level + 1 + numBands + 5 * b; }
constexpr int threshold (int b) noexcept { return dynamic (b) + 1; }
constexpr int range (int b) noexcept     { return dynamic (b) + 2; }
constexpr int attack (int b) noexcept    { return dynamic (b) + 3; }
constexpr int release (int b) noexcept   { return dynamic (b) + 4; }
enum : int { channels = dynamic (numBands), autoGain, count };
}

} // namespace zarnel::fx::pos
