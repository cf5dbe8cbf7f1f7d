/*
 * Fills the first ten places of the effect list with plain data: texts, the pre-amp flag, the id
 * of the on/off control and the controls with their ranges. An entry's index is just its place in
 * the vector, so this must run first, on an empty vector, and the sequence of push_back calls
 * fixes the indices 0 to 9. Fields that makeEntry takes no argument for keep their defaults unless
 * they are set through catalogue.back() straight after the push.
 */
#include "CatalogueEntries.h"

#include "StaticTables.h"
#include "dsp/Transpose.h"

namespace zarnel::fx
{

// Entries 0 to 9, each with its controls in the order in which the engine hands
// their values to the effect.
void appendDynamicsEntries (std::vector<EffectInfo>& catalogue)
{
    // The time controls take minimum, maximum, skew centre, default. Attack therefore spans 0.5 to
    // 50 ms with 8 ms at mid-travel and starts at 10 ms, a little past the middle, while Release
    // starts exactly on its centre of 150 ms. The positions must match pos::comp.
    catalogue.push_back (makeEntry (
        "comp", "Compressor", "COMP", EffectCategory::Dynamics,
        "Best for evening dynamics and adding sustain before the amp  -  clean funk, country spank, or taming uneven picking without killing attack.",
        true, "compOn",
        {
            plainParam ("compSustain", "Comp Sustain", "Sustain", 0.5f),
            millisecondsParam ("compAttack", "Comp Attack", "Attack", 0.5f, 50.0f, 8.0f, 10.0f),
            millisecondsParam ("compRelease", "Comp Release", "Release", 20.0f, 1000.0f, 150.0f, 150.0f),
            decibelParam ("compLevel", "Comp Level", "Level", -12.0f, 12.0f, 0.0f),
            percentParam ("compBlend", "Comp Blend", "Blend", 1.0f, 1.0f)
        }));

    // Rise gives half of its travel to 20 to 300 ms, where short times need finer steps, and the
    // other half to 300 to 2000 ms. Threshold has no skew centre, because decibelParam leaves it
    // at 0.
    catalogue.push_back (makeEntry (
        "swell", "Quendle", "SWELL", EffectCategory::Dynamics,
        "Best for bowed, pad-like lines and ambient volume swells  -  softens the pick attack so notes bloom in instead of snapping on.",
        true, "swellOn",
        {
            millisecondsParam ("swellRise", "Swell Rise", "Rise", 20.0f, 2000.0f, 300.0f, 400.0f),
            decibelParam ("swellThresh", "Swell Threshold", "Threshold", -70.0f, -20.0f, -42.0f)
        }));

    // Drive and Tone are bare 0..1 positions. Level is in dB, and its default of 0 dB is the
    // middle of its range.
    catalogue.push_back (makeEntry (
        "od", "Overdrive", "OD", EffectCategory::Drive,
        "Best for pushing an amp into edge-of-breakup or stacked grit  -  mid-forward soft clip that stays articulate for rhythm and lead.",
        true, "odOn",
        {
            plainParam ("odDrive", "OD Drive", "Drive", 0.5f),
            plainParam ("odTone", "OD Tone", "Tone", 0.5f),
            decibelParam ("odLevel", "OD Level", "Level", -12.0f, 12.0f, 0.0f)
        }));

    // Level is read at pos::fuzz::level, which is 3. A control inserted before it would move it to
    // 4, so the enum has to change together with this list.
    catalogue.push_back (makeEntry (
        "fuzz", "Fuzz", "FUZZ", EffectCategory::Drive,
        "Best for thick, saturated leads and wall-of-sound riffs  -  starve Bias for gated, sputtering vintage decay.",
        true, "fuzzOn",
        {
            plainParam ("fuzzAmount", "Fuzz Amount", "Fuzz", 0.6f),
            plainParam ("fuzzTone", "Fuzz Tone", "Tone", 0.5f),
            plainParam ("fuzzBias", "Fuzz Bias", "Bias", 0.2f),
            decibelParam ("fuzzLevel", "Fuzz Level", "Level", -12.0f, 12.0f, 0.0f)
        }));

    // The mode's value is an index into wahModeChoices, and its maximum is the number of texts
    // minus one. rateParam takes the default before the maximum, so Rate starts at 1 Hz and ends
    // at 10 Hz.
    catalogue.push_back (makeEntry (
        "wah", "Wah", "WAH", EffectCategory::Filter,
        "Best for expressive rhythm chops and solo accents  -  park a sweet spot, ride it by hand, or let Auto / LFO sweep for you.",
        true, "wahOn",
        {
            choiceParam ("wahMode", "Wah Mode", "Mode", wahModeChoices, 0),
            plainParam ("wahPos", "Wah Position", "Pedal", 0.5f),
            plainParam ("wahReso", "Wah Resonance", "Reso", 0.5f),
            plainParam ("wahSens", "Wah Sensitivity", "Sens", 0.5f),
            rateParam ("wahRate", "Wah Rate", "Rate", 1.0f, 10.0f)
        }));

    // Shares wahModeChoices with the wah, so an edit to those texts changes both effects. The
    // layout also follows the wah up to the rate at position 4; Mix comes after it at position 5.
    catalogue.push_back (makeEntry (
        "talk", "Yelvast", "TALK", EffectCategory::Filter,
        "Best for vocal-style hooks and Yelvast leads  -  vowel formants that make single-note lines speak.",
        true, "talkOn",
        {
            choiceParam ("talkMode", "Talk Mode", "Mode", wahModeChoices, 0),
            plainParam ("talkVowel", "Talk Vowel", "Vowel", 0.0f),
            plainParam ("talkReso", "Talk Resonance", "Reso", 0.5f),
            plainParam ("talkSens", "Talk Sensitivity", "Sens", 0.5f),
            rateParam ("talkRate", "Talk Rate", "Rate", 0.8f, 10.0f),
            percentParam ("talkMix", "Talk Mix", "Mix", 1.0f, 1.0f)
        }));

    // Four independent levels that need not add up to 1: the defaults are 0.7 for the first sub
    // octave and 0.8 for the dry signal, 1.5 together.
    catalogue.push_back (makeEntry (
        "octave", "Octaver", "OCT", EffectCategory::Pitch,
        "Best for fat single-note bass lines and synth-like leads  -  sub octaves under the dry signal, plus a bright octave up when you want edge.",
        true, "octOn",
        {
            percentParam ("octSub1", "Octave Sub 1", "-1 Oct", 0.7f, 1.0f),
            percentParam ("octSub2", "Octave Sub 2", "-2 Oct", 0.0f, 1.0f),
            percentParam ("octUp", "Octave Up", "+1 Oct", 0.0f, 1.0f),
            percentParam ("octDry", "Octave Dry", "Dry", 0.8f, 1.0f)
        }));

    // Semitones and cents have no shorthand function, so makeParam is called directly with
    // minimum, maximum, default. Voice 2 is preset an octave down, but its level starts at 0. The
    // badge reads PITCH, yet chain text must use the id "harm".
    catalogue.push_back (makeEntry (
        "harm", "Harmonizer", "PITCH", EffectCategory::Pitch,
        "Best for stacked harmony leads and dive-bomb gestures  -  two interval voices plus Bend for sweeping pitch moves.",
        true, "harmOn",
        {
            makeParam ("harmVoice1", "Harmony Voice 1", "Voice 1", ParamKind::Semitones, -24.0f, 24.0f, 12.0f),
            makeParam ("harmVoice2", "Harmony Voice 2", "Voice 2", ParamKind::Semitones, -24.0f, 24.0f, -12.0f),
            percentParam ("harmVoice2Level", "Harmony Voice 2 Level", "V2 Level", 0.0f, 1.0f),
            makeParam ("harmDetune", "Harmony Detune", "Detune", ParamKind::Cents, 0.0f, 50.0f, 0.0f),
            makeParam ("harmBend", "Harmony Bend", "Bend", ParamKind::FineSemitones, -24.0f, 24.0f, 0.0f),
            percentParam ("harmMix", "Harmony Mix", "Mix", 0.5f, 1.0f)
        }));

    // The default shift of -2 semitones is a whole tone down, a frequency ratio of 2^(-2/12),
    // about 0.89.
    catalogue.push_back (makeEntry (
        "transpose", "Transpose", "XPOSE", EffectCategory::Pitch,
        "Best for retuning the whole guitar on the fly  -  drop or raise in semitones for heavier tunings without changing strings.",
        true, "transposeOn",
        {
            makeParam ("transposeShift", "Transpose Shift", "Shift", ParamKind::Semitones, -24.0f, 24.0f, -2.0f),
            percentParam ("transposeMix", "Transpose Mix", "Mix", 1.0f, 1.0f),
            plainParam ("transposeTone", "Transpose Tone", "Tone", 0.5f),
            decibelParam ("transposeLevel", "Transpose Level", "Level", -12.0f, 12.0f, 0.0f)
        }));
    // back() is the transpose entry only until the next push_back, so both latency fields must be
    // set here. The function is stored, not called.
    catalogue.back().latencySamples = Transpose::latencySamples;
    // Must equal the id of the Shift control above, letter for letter, since its value is what the
    // latency function receives.
    catalogue.back().latencyParamId = "transposeShift";

    // The first entry here placed after the amp. Each band doubles the frequency of the one
    // before, from 100 Hz to 6.4 kHz, and band b sits at position b, which puts Level at 7.
    catalogue.push_back (makeEntry (
        "eq", "Tavrin", "EQ", EffectCategory::EQ,
        "Best for sculpting guitar tone with fixed bands  -  cut mud, boost cut-through, or balance level into the next stage.",
        false, "eqOn",
        {
            decibelParam ("eqBand1", "EQ 100 Hz", "100", -12.0f, 12.0f, 0.0f),
            decibelParam ("eqBand2", "EQ 200 Hz", "200", -12.0f, 12.0f, 0.0f),
            decibelParam ("eqBand3", "EQ 400 Hz", "400", -12.0f, 12.0f, 0.0f),
            decibelParam ("eqBand4", "EQ 800 Hz", "800", -12.0f, 12.0f, 0.0f),
            decibelParam ("eqBand5", "EQ 1.6 kHz", "1.6k", -12.0f, 12.0f, 0.0f),
            decibelParam ("eqBand6", "EQ 3.2 kHz", "3.2k", -12.0f, 12.0f, 0.0f),
            decibelParam ("eqBand7", "EQ 6.4 kHz", "6.4k", -12.0f, 12.0f, 0.0f),
            decibelParam ("eqLevel", "EQ Level", "Level", -12.0f, 12.0f, 0.0f)
        }));
}

} // namespace zarnel::fx
