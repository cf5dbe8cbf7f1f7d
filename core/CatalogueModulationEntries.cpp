/*
 * Adds the last thirteen entries to the effect list, from modulation through delay and reverb to
 * the tools, again as data only. They land at indices 11 to 23 only if eleven entries are already
 * in the vector, so the two other append functions must have run before. After some of the pushes,
 * catalogue.back() is used to set what makeEntry has no argument for: how the effect's sound dies
 * away, and how much latency it adds. Such a line belongs directly behind its own push; moved
 * below the next one, it would change the wrong entry.
 */
#include "CatalogueEntries.h"

#include "dsp/Roruz.h"

namespace zarnel::fx
{

// Entries 11 to 23, each with its controls in the order in which the engine hands
// their values to the effect (for "roruz": to the gate unit).
void appendModulationEntries (std::vector<EffectInfo>& catalogue)
{
    // Becomes index 11. Rate runs from 0.05 to 10 Hz and starts at 0.8 Hz; the other three are
    // percentages held as fractions, so 0.5 is shown as 50 percent.
    catalogue.push_back (makeEntry (
        "chorus", "Chorus", "CHORUS", EffectCategory::Modulation,
        "Best for wide clean tones and stereo shimmer  -  doubles the guitar for 80s polish or subtle movement under drive.",
        false, "chorusOn",
        {
            rateParam ("chorusRate", "Chorus Rate", "Rate", 0.8f, 10.0f),
            percentParam ("chorusDepth", "Chorus Depth", "Depth", 0.5f, 1.0f),
            percentParam ("chorusMix", "Chorus Mix", "Mix", 0.5f, 1.0f),
            percentParam ("chorusWidth", "Chorus Width", "Width", 0.7f, 1.0f)
        }));

    // Regen is signed, so it can feed back with either polarity, and its range ends at 0.95 on
    // both sides, short of full feedback. It is built with makeParam because percentParam always
    // starts at 0. Manual is a bare position, not a percentage.
    catalogue.push_back (makeEntry (
        "flanger", "Flanger", "FLANGE", EffectCategory::Modulation,
        "Best for dramatic whooshes and metallic rhythm textures  -  dial regen for jet sweeps or hollow comb-filter tones.",
        false, "flangerOn",
        {
            rateParam ("flangerRate", "Flanger Rate", "Rate", 0.25f, 10.0f),
            percentParam ("flangerDepth", "Flanger Depth", "Depth", 0.7f, 1.0f),
            makeParam ("flangerFeedback", "Flanger Feedback", "Regen", ParamKind::SignedPercent, -0.95f, 0.95f, 0.5f),
            plainParam ("flangerManual", "Flanger Manual", "Manual", 0.4f),
            percentParam ("flangerMix", "Flanger Mix", "Mix", 0.5f, 1.0f)
        }));

    // The Stages value is an index, not a number of stages: the default 1 selects "4", and the
    // range is 0 to 4 for the five texts. Code that reads it has to map the index back. Regen has
    // its maximum at 0.95 where the other percentages go to 1.
    catalogue.push_back (makeEntry (
        "phaser", "Phaser", "PHASE", EffectCategory::Modulation,
        "Best for swirling clean parts and psychedelic leads  -  mild stages for vibe, deeper stages for obvious sweeps.",
        false, "phaserOn",
        {
            rateParam ("phaserRate", "Phaser Rate", "Rate", 0.5f, 10.0f),
            percentParam ("phaserDepth", "Phaser Depth", "Depth", 0.8f, 1.0f),
            percentParam ("phaserFeedback", "Phaser Feedback", "Regen", 0.3f, 0.95f),
            choiceParam ("phaserStages", "Phaser Stages", "Stages", juce::StringArray { "2", "4", "6", "8", "12" }, 1),
            percentParam ("phaserMix", "Phaser Mix", "Mix", 0.5f, 1.0f)
        }));

    // Sits among the modulation effects but is flagged as pre-amp, unlike its neighbours. Rate may
    // go up to 12 Hz, and Mode is 0 for "Chorus" and 1 for "Vibrato".
    catalogue.push_back (makeEntry (
        "vibe", "Orrisk", "VIBE", EffectCategory::Modulation,
        "Best for throbbing, chewy modulation on cleans and light drive  -  optical-style pulse that feels more organic than a straight chorus.",
        true, "vibeOn",
        {
            rateParam ("vibeRate", "Vibe Rate", "Speed", 3.0f, 12.0f),
            percentParam ("vibeIntensity", "Vibe Intensity", "Intensity", 0.7f, 1.0f),
            choiceParam ("vibeMode", "Vibe Mode", "Mode", juce::StringArray { "Chorus", "Vibrato" }, 0)
        }));

    // Shape holds the index of its text, so a new shape belongs at the end of the list; put in the
    // middle, it would change what the later indices mean. The control labelled Spread is read as
    // pos::trem::stereo.
    catalogue.push_back (makeEntry (
        "trem", "Tremolo", "TREM", EffectCategory::Modulation,
        "Best for pulsing rhythm beds and surf-style movement  -  sine for gentle throb, square for chop, Spread for stereo pan.",
        false, "tremOn",
        {
            choiceParam ("tremShape", "Tremolo Shape", "Shape", juce::StringArray { "Sine", "Triangle", "Square", "Harmonic" }, 0),
            rateParam ("tremRate", "Tremolo Rate", "Rate", 5.0f, 20.0f),
            percentParam ("tremDepth", "Tremolo Depth", "Depth", 0.6f, 1.0f),
            percentParam ("tremStereo", "Tremolo Spread", "Spread", 0.0f, 1.0f)
        }));

    // The division texts come from the delayDivisions table, which keeps the choice index and the
    // note length in step: the default 1 is "1/4", one beat. Sync starts off. Time has 400 ms at
    // mid-travel, so half of the knob covers 1 to 400 ms and the rest goes on to 2000 ms. Feedback
    // and Mix are plain 0..1 positions rather than percentages.
    catalogue.push_back (makeEntry (
        "delay", "Delay", "DELAY", EffectCategory::Delay,
        "Best for slap echoes, dotted-eight grooves, and ambient trails  -  digital, tape, analog, ping-pong, or reverse, with repeats that fade out cleanly when you bypass.",
        false, "delayOn",
        {
            choiceParam ("delayType", "Delay Type", "Type", juce::StringArray { "Digital", "Tape", "Analog", "Ping Pong", "Reverse" }, 0),
            millisecondsParam ("delayTime", "Delay Time", "Time", 1.0f, 2000.0f, 400.0f, 380.0f),
            toggleParam ("delaySync", "Delay Sync", "Sync", false),
            choiceParam ("delayDiv", "Delay Division", "Division", delayDivisionNames(), 1),
            plainParam ("delayFeedback", "Delay Feedback", "Feedback", 0.3f),
            plainParam ("delayTone", "Delay Tone", "Tone", 0.5f),
            percentParam ("delayMod", "Delay Modulation", "Mod", 0.2f, 1.0f),
            plainParam ("delayMix", "Delay Mix", "Mix", 0.25f)
        }));
    // makeEntry leaves the tail at Short. Without this line the host would be told the short tail,
    // and the engine would not let the echoes ring out after switch-off.
    catalogue.back().tail = EffectTail::RingsOut;

    // The decay control keeps the id "reverbSize" and is read as pos::reverb::size; only its shown
    // texts say Decay. The default type 1 is "Hall". Pre-Delay can be 0 ms, has 40 ms at
    // mid-travel and starts at 10 ms.
    catalogue.push_back (makeEntry (
        "reverb", "Reverb", "VERB", EffectCategory::Reverb,
        "Best for depth and space after the amp  -  tight rooms for glue, halls and plates for wash, spring for drip, shimmer for octave bloom.",
        false, "reverbOn",
        {
            choiceParam ("reverbType", "Reverb Type", "Type", juce::StringArray { "Room", "Hall", "Plate", "Spring", "Shimmer" }, 1),
            plainParam ("reverbSize", "Reverb Decay", "Decay", 0.5f),
            plainParam ("reverbDamp", "Reverb Damping", "Damping", 0.5f),
            millisecondsParam ("reverbPreDelay", "Reverb Pre-Delay", "Pre-Delay", 0.0f, 250.0f, 40.0f, 10.0f),
            plainParam ("reverbMix", "Reverb Mix", "Mix", 0.2f)
        }));
    // Needed for the same reason as for the delay: the reverberation goes on after the input has
    // stopped.
    catalogue.back().tail = EffectTail::RingsOut;

    // The skew centre shapes the Rate knob: a linear one would have 12200 Hz in the middle, but
    // here it is 4000 Hz, so half of the travel is left for 400 to 4000 Hz. The default of 8000 Hz
    // lies above the centre.
    catalogue.push_back (makeEntry (
        "crush", "Pexlor", "CRUSH", EffectCategory::Experimental,
        "Best for lo-fi edges and digital grit  -  crush bits and sample rate when you want arcade dirt or radio static on a part.",
        false, "crushOn",
        {
            makeParam ("crushBits", "Crusher Bits", "Bits", ParamKind::Bits, 1.0f, 16.0f, 8.0f),
            hertzParam ("crushRate", "Crusher Rate", "Rate", 400.0f, 24000.0f, 4000.0f, 8000.0f),
            plainParam ("crushTone", "Crusher Tone", "Tone", 0.7f),
            percentParam ("crushMix", "Crusher Mix", "Mix", 1.0f, 1.0f)
        }));

    // Freq covers 1 to 4000 Hz with 300 Hz at mid-travel, which leaves fine control over low
    // frequencies. Regen stops at 0.9 and starts at 0, so there is no feedback by default.
    catalogue.push_back (makeEntry (
        "ring", "Skellow", "RING", EffectCategory::Experimental,
        "Best for bell-like clang and sci-fi textures  -  ring mode for inharmonic bite, shift modes for sliding, barber-pole motion.",
        false, "ringOn",
        {
            choiceParam ("ringMode", "Ring Mode", "Mode", juce::StringArray { "Ring", "Shift Up", "Shift Down" }, 0),
            hertzParam ("ringFreq", "Ring Frequency", "Freq", 1.0f, 4000.0f, 300.0f, 440.0f),
            percentParam ("ringFeedback", "Ring Feedback", "Regen", 0.0f, 0.9f),
            percentParam ("ringMix", "Ring Mix", "Mix", 0.5f, 1.0f)
        }));

    // The drone and the dry signal have separate levels instead of one mix, so the held sound can
    // be turned down without touching the playing. Hold and Auto both start off. The second
    // control is called autoCapture in pos::freeze.
    catalogue.push_back (makeEntry (
        "freeze", "Freeze", "FREEZE", EffectCategory::Experimental,
        "Best for building pads under solos  -  grab a chord or note and hold it as a drone while you play over the top.",
        false, "freezeOn",
        {
            toggleParam ("freezeHold", "Freeze Hold", "Hold", false),
            toggleParam ("freezeAuto", "Freeze Auto", "Auto", false),
            millisecondsParam ("freezeFade", "Freeze Fade", "Fade", 20.0f, 3000.0f, 300.0f, 300.0f),
            percentParam ("freezeLevel", "Freeze Level", "Drone", 0.8f, 1.0f),
            percentParam ("freezeDry", "Freeze Dry", "Dry", 1.0f, 1.0f)
        }));
    // RingsOut is meant for sounds that die away by themselves, whereas the drone lasts while it
    // is held. It still needs the long tail, which Short would not give.
    catalogue.back().tail = EffectTail::Holds;

    // Step takes its texts from glitchSteps, and the default 2 is "1/16", a quarter of a beat.
    // Chance, Repeats, Reverse and Octave are all fractions from 0 to 1.
    catalogue.push_back (makeEntry (
        "glitch", "Glitch", "GLITCH", EffectCategory::Experimental,
        "Best for rhythmic stutters and glitch fills  -  tempo-locked slices that repeat, reverse, or jump octaves for production-style edits.",
        false, "glitchOn",
        {
            choiceParam ("glitchStep", "Glitch Step", "Step", glitchStepNames(), 2),
            percentParam ("glitchChance", "Glitch Chance", "Chance", 0.5f, 1.0f),
            percentParam ("glitchRepeats", "Glitch Repeats", "Repeats", 0.3f, 1.0f),
            percentParam ("glitchReverse", "Glitch Reverse", "Reverse", 0.3f, 1.0f),
            percentParam ("glitchOctave", "Glitch Octave", "Octave", 0.2f, 1.0f),
            percentParam ("glitchMix", "Glitch Mix", "Mix", 1.0f, 1.0f)
        }));

    // Name, badge and id all differ here. Lookups and chain text go by "lofi" alone.
    catalogue.push_back (makeEntry (
        "lofi", "Morvess", "TAPE", EffectCategory::Experimental,
        "Best for worn, nostalgic color on cleans and pads  -  wow, flutter, saturation, and age without leaving the board.",
        false, "lofiOn",
        {
            percentParam ("lofiWow", "Lo-Fi Wow", "Wow", 0.4f, 1.0f),
            percentParam ("lofiFlutter", "Lo-Fi Flutter", "Flutter", 0.3f, 1.0f),
            percentParam ("lofiSat", "Lo-Fi Saturation", "Saturate", 0.3f, 1.0f),
            percentParam ("lofiAge", "Lo-Fi Age", "Age", 0.3f, 1.0f),
            percentParam ("lofiMix", "Lo-Fi Mix", "Mix", 1.0f, 1.0f)
        }));

    // The only entry here that passes false for inChain, the last argument of makeEntry. Its
    // fourteen controls must stay in the order of pos::roruz. The two key filters start at the
    // outer ends of their ranges, 20 Hz and 20000 Hz, so by default they leave the widest band.
    // Range starts at its lowest value, -80 dB, and Lookahead at 0 ms.
    catalogue.push_back (makeEntry (
        "roruz", "Roruz", "RORUZ", EffectCategory::Tools,
        "Best for clean silence between notes and hits  -  drums, amp hiss, bleed, or a ducked bed, with a filtered or external key and lookahead that keeps every transient.",
        true, "roruzOn",
        {
            decibelParam ("roruzThresh", "Roruz Threshold", "Threshold", -80.0f, 0.0f, -45.0f),
            decibelParam ("roruzHyst", "Roruz Hysteresis", "Hysteresis", 0.0f, 24.0f, 6.0f),
            decibelParam ("roruzRange", "Roruz Range", "Range", -80.0f, 0.0f, -80.0f),
            millisecondsParam ("roruzAttack", "Roruz Attack", "Attack", 0.1f, 50.0f, 3.0f, 0.5f),
            millisecondsParam ("roruzHold", "Roruz Hold", "Hold", 0.0f, 1000.0f, 80.0f, 30.0f),
            millisecondsParam ("roruzRelease", "Roruz Release", "Release", 2.0f, 2000.0f, 150.0f, 120.0f),
            millisecondsParam ("roruzLook", "Roruz Lookahead", "Lookahead", 0.0f, 10.0f, 2.5f, 0.0f),
            hertzParam ("roruzKeyHp", "Roruz Key High-Pass", "Key HP", 20.0f, 5000.0f, 300.0f, 20.0f),
            hertzParam ("roruzKeyLp", "Roruz Key Low-Pass", "Key LP", 200.0f, 20000.0f, 3000.0f, 20000.0f),
            toggleParam ("roruzListen", "Roruz Key Listen", "Listen", false),
            choiceParam ("roruzMode", "Roruz Mode", "Mode", juce::StringArray { "Gate", "Duck", "Expand" }, 0),
            choiceParam ("roruzKey", "Roruz Key Source", "Key", juce::StringArray { "Internal", "External" }, 0),
            decibelParam ("roruzOut", "Roruz Output", "Output", -24.0f, 24.0f, 0.0f),
            percentParam ("roruzMix", "Roruz Mix", "Mix", 1.0f, 1.0f)
        }, false));
    // A function rather than a fixed number, because the same time is a different number of
    // samples at each rate: 5 ms is 240 samples at 48 kHz and 480 at 96 kHz.
    catalogue.back().latencySamples = Roruz::lookaheadSamples;
    // Names the control whose value goes into that function; it has to match the id in the list
    // above exactly.
    catalogue.back().latencyParamId = "roruzLook";
}

} // namespace zarnel::fx
