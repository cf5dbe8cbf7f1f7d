/*
 * Holds the table that turns a modulation slot's target number into a label and a parameter id.
 * The parameter layout builds its choice list by walking the rows in order, so moving or inserting
 * a row changes what an already stored number means.
 */
#include "ModTargets.h"

namespace zarnel
{

// Target 12, for example, is "Delay Time" and moves "delayTime". The label may differ from the id,
// as "Gain" does for "drive". Fewer rows than numModTargets would leave null pointers at the end.
const ModTarget modTargets[numModTargets] = {
    { "None",           "" },
    { "Gain",           "drive" },
    { "Boost Drive",    "boostDrive" },
    { "Filter Cutoff",  "filterCutoff" },
    { "Filter Reso",    "filterReso" },
    { "Clip",           "clip" },
    { "Bass",           "bass" },
    { "Mid",            "mid" },
    { "Mid Freq",       "midFreq" },
    { "Treble",         "treble" },
    { "Presence",       "presence" },
    { "Cab Air",        "cabBright" },
    { "Delay Time",     "delayTime" },
    { "Delay Mix",      "delayMix" },
    { "Reverb Mix",     "reverbMix" },
    { "Volume",         "" },
    { "OD Drive",       "odDrive" },
    { "Fuzz",           "fuzzAmount" },
    { "Comp Sustain",   "compSustain" },
    { "Wah Pedal",      "wahPos" },
    { "Talk Vowel",     "talkVowel" },
    { "Whammy Bend",    "harmBend" },
    { "Octave Sub",     "octSub1" },
    { "Chorus Depth",   "chorusDepth" },
    { "Chorus Mix",     "chorusMix" },
    { "Flanger Manual", "flangerManual" },
    { "Phaser Depth",   "phaserDepth" },
    { "Vibe Intensity", "vibeIntensity" },
    { "Trem Depth",     "tremDepth" },
    { "Trem Rate",      "tremRate" },
    { "Delay Feedback", "delayFeedback" },
    { "Reverb Decay",   "reverbSize" },
    { "Crusher Bits",   "crushBits" },
    { "Crusher Rate",   "crushRate" },
    { "Ring Freq",      "ringFreq" },
    { "Glitch Chance",  "glitchChance" },
    { "Freeze Drone",   "freezeLevel" },
    { "Tape Wow",       "lofiWow" },
};

} // namespace zarnel
