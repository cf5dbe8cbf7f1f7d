// The factory presets of the amp designer and how one is applied to a parameter tree.

#include "core/FactoryPresets.h"

#include "core/EffectCatalogue.h"
#include "core/ModTargets.h"
#include "core/StateIds.h"

namespace zarnel
{
namespace
{
// The braces at each call become one initializer list that is copied into the vector, so the order
// of the values in the source is the order in which applyFactoryPreset writes them. The character
// pointers turn into juce::String objects here. An empty chain is kept empty and only resolved
// when the preset is applied.
FactoryPreset makePreset (const char* name, const char* category, const char* chain,
                          std::initializer_list<FactoryPreset::Value> values)
{
    FactoryPreset preset;
    preset.name = name;
    preset.category = category;
    preset.chain = chain;
    preset.values = values;
    return preset;
}

// Inserting or moving an entry shifts the program index of those behind it. An id that is left out
// means the parameter's default, not the value of the sound before. Since applyFactoryPreset skips
// unknown ids, a misspelt id here raises no error and its setting just has no effect.
std::vector<FactoryPreset> buildFactoryPresets()
{
    // The harmonizer's bend is looked up, so that the preset follows the target list.
    const float harmBendTarget = findModTarget ("harmBend");

    std::vector<FactoryPreset> list;
    // Matches the number of push_back calls below, so the vector does not reallocate while it
    // fills. It is only a capacity: one more preset would still be added.
    list.reserve (31);

    // boostOn and filterOn are written out as 0, so this starting point stays plain even if those
    // parameter defaults change.
    list.push_back (makePreset ("Init", "", "amp",
        {
          { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.4f }, { "clip", 0.2f },
          { "bias", 0.35f }, { "tight", 0.35f }, { "bright", 0.0f }, { "bass", 0.5f }, { "mid", 0.5f },
          { "midFreq", 0.45f }, { "treble", 0.5f }, { "presence", 0.5f }, { "depth", 0.5f },
          { "power", 0.4f }, { "sag", 0.25f }, { "input", 0.0f }, { "master", -6.0f },
          { "gateOn", 1.0f }, { "gate", -55.0f }, { "boostOn", 0.0f }, { "filterOn", 0.0f },
          { "cabMode", 1.0f }, { "cabModel", 5.0f }, { "cabMic", 0.0f }, { "cabMicPos", 0.3f },
          { "cabMicDist", 0.1f }, { "cabSize", 0.5f }, { "cabBright", 0.5f }, { "lowCut", 70.0f },
          { "highCut", 9000.0f }
        }));
    // The chain is left empty, so reverbOn does two jobs: it switches the effect on, and it makes
    // defaultChainForPreset put the reverb into the chain text. Removing the value would undo
    // both.
    list.push_back (makePreset ("Glass Clean", "Clean", "",
        {
          { "cabModel", 1.0f }, { "cabMic", 2.0f }, { "cabMicPos", 0.35f }, { "cabMicDist", 0.3f },
          { "voice", 0.0f }, { "stages", 1.0f }, { "drive", 0.35f }, { "clip", 0.0f },
          { "bias", 0.2f }, { "tight", 0.2f }, { "bright", 1.0f }, { "bass", 0.55f }, { "mid", 0.35f },
          { "midFreq", 0.3f }, { "treble", 0.65f }, { "presence", 0.55f }, { "power", 0.25f },
          { "sag", 0.35f }, { "cabBright", 0.6f }, { "cabSize", 0.6f }, { "reverbOn", 1.0f },
          { "reverbSize", 0.6f }, { "reverbMix", 0.25f }, { "master", 0.0f }
        }));
    // With no effect enable among the values and an empty chain, the derived text is just "amp".
    list.push_back (makePreset ("Chime Boost", "Crunch", "",
        {
          { "cabModel", 2.0f }, { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.45f },
          { "clip", 0.1f }, { "bias", 0.6f }, { "tight", 0.3f }, { "bright", 1.0f }, { "bass", 0.4f },
          { "mid", 0.6f }, { "midFreq", 0.8f }, { "treble", 0.7f }, { "presence", 0.6f },
          { "depth", 0.4f }, { "power", 0.6f }, { "sag", 0.55f }, { "cabSize", 0.4f },
          { "cabBright", 0.7f }, { "master", -6.0f }
        }));
    list.push_back (makePreset ("Plexi Crunch", "Crunch", "",
        {
          { "cabModel", 5.0f }, { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.65f },
          { "clip", 0.25f }, { "bias", 0.45f }, { "tight", 0.35f }, { "bass", 0.55f }, { "mid", 0.7f },
          { "midFreq", 0.55f }, { "treble", 0.6f }, { "presence", 0.6f }, { "power", 0.7f },
          { "sag", 0.45f }, { "cabSize", 0.6f }, { "master", -8.0f }
        }));
    // delaySync is not listed and stays at its default. The 420 ms count only while sync is off,
    // because the engine replaces the delay time with a tempo division when it is on.
    list.push_back (makePreset ("Hot Lead", "Lead", "",
        {
          { "cabModel", 5.0f }, { "cabMic", 1.0f }, { "cabMicPos", 0.25f }, { "voice", 2.0f },
          { "stages", 3.0f }, { "drive", 0.7f }, { "clip", 0.35f }, { "bias", 0.4f },
          { "tight", 0.45f }, { "mid", 0.6f }, { "treble", 0.55f }, { "depth", 0.55f },
          { "power", 0.5f }, { "sag", 0.3f }, { "delayOn", 1.0f }, { "delayTime", 420.0f },
          { "delayFeedback", 0.3f }, { "delayMix", 0.22f }, { "reverbOn", 1.0f },
          { "reverbMix", 0.12f }, { "master", -10.0f }
        }));
    // Only the gate's threshold value is moved here, to -50. Whether the gate runs is left to the
    // default of gateOn.
    list.push_back (makePreset ("Modern High Gain", "High Gain", "",
        {
          { "cabModel", 6.0f }, { "voice", 3.0f }, { "stages", 4.0f }, { "drive", 0.75f },
          { "clip", 0.55f }, { "bias", 0.25f }, { "tight", 0.7f }, { "boostOn", 1.0f },
          { "boostDrive", 0.05f }, { "boostTone", 0.6f }, { "boostLevel", 6.0f }, { "gate", -50.0f },
          { "bass", 0.6f }, { "mid", 0.4f }, { "midFreq", 0.4f }, { "treble", 0.6f },
          { "presence", 0.6f }, { "depth", 0.65f }, { "power", 0.45f }, { "sag", 0.15f },
          { "cabSize", 0.7f }, { "cabBright", 0.45f }, { "master", -12.0f }
        }));
    list.push_back (makePreset ("Tight Djent", "High Gain", "",
        {
          { "cabModel", 6.0f }, { "cabMicPos", 0.2f }, { "cabMicDist", 0.0f }, { "voice", 3.0f },
          { "stages", 4.0f }, { "drive", 0.65f }, { "clip", 0.7f }, { "tight", 0.9f },
          { "boostOn", 1.0f }, { "boostDrive", 0.0f }, { "boostTone", 0.7f }, { "boostLevel", 8.0f },
          { "gate", -45.0f }, { "mid", 0.6f }, { "midFreq", 0.65f }, { "treble", 0.55f },
          { "presence", 0.65f }, { "depth", 0.4f }, { "sag", 0.1f }, { "highCut", 7500.0f },
          { "master", -12.0f }
        }));
    // The written chain also names delay and reverb, whose enable values are not set here, so they
    // have a place in the order while their switches stay at the default. A derived chain would
    // leave them out. mod1Dst is an index into modTargets, so the literal 3 depends on the order
    // of that table.
    list.push_back (makePreset ("Auto Wah Funk", "Effects", "comp,amp,delay,reverb",
        {
          { "cabModel", 3.0f }, { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.35f },
          { "clip", 0.1f }, { "filterOn", 1.0f }, { "filterMode", 1.0f }, { "filterPos", 0.0f },
          { "filterCutoff", 0.3f }, { "filterReso", 0.7f }, { "envSens", 0.6f }, { "envAttack", 5.0f },
          { "envRelease", 120.0f }, { "mod1Src", 3.0f }, { "mod1Dst", 3.0f }, { "mod1Amt", 0.55f },
          { "compOn", 1.0f }, { "compSustain", 0.55f }, { "compAttack", 15.0f }, { "master", -6.0f }
        }));
    // Uses the same fixed target index 3 as the preset before, so both must be revisited if
    // entries are inserted near the start of modTargets.
    list.push_back (makePreset ("Synth Sweep Lead", "Lead", "",
        {
          { "voice", 2.0f }, { "stages", 3.0f }, { "drive", 0.6f }, { "filterOn", 1.0f },
          { "filterMode", 0.0f }, { "filterPos", 1.0f }, { "filterCutoff", 0.45f },
          { "filterReso", 0.75f }, { "lfo1Shape", 1.0f }, { "lfo1Rate", 0.25f }, { "mod1Src", 1.0f },
          { "mod1Dst", 3.0f }, { "mod1Amt", 0.4f }, { "delayOn", 1.0f }, { "delayTime", 500.0f },
          { "delayFeedback", 0.45f }, { "delayMix", 0.3f }, { "reverbOn", 1.0f },
          { "reverbMix", 0.2f }, { "master", -10.0f }
        }));
    // The tremolo sits ahead of the reverb, so the pulsing signal feeds the reverb and the
    // reverb's tail is not itself chopped. Swapping the two ids would change the sound without
    // touching a value.
    list.push_back (makePreset ("Surf Tremolo", "Effects", "amp,trem,reverb",
        {
          { "cabModel", 4.0f }, { "cabMicDist", 0.35f }, { "voice", 0.0f }, { "stages", 1.0f },
          { "drive", 0.3f }, { "bright", 1.0f }, { "treble", 0.7f }, { "tremOn", 1.0f },
          { "tremRate", 5.5f }, { "tremDepth", 0.7f }, { "reverbOn", 1.0f }, { "reverbType", 3.0f },
          { "reverbSize", 0.7f }, { "reverbDamp", 0.3f }, { "reverbMix", 0.45f }, { "master", 1.0f }
        }));
    // With delaySync on, the engine computes the delay time from the tempo and the division at
    // index 6, so no delayTime is given. The sounding time then follows the host tempo.
    list.push_back (makePreset ("Glitch S&H", "Effects", "",
        {
          { "voice", 2.0f }, { "stages", 3.0f }, { "drive", 0.55f }, { "filterOn", 1.0f },
          { "filterMode", 0.0f }, { "filterPos", 1.0f }, { "filterCutoff", 0.5f },
          { "filterReso", 0.6f }, { "lfo2Shape", 4.0f }, { "lfo2Rate", 6.0f }, { "mod1Src", 2.0f },
          { "mod1Dst", 3.0f }, { "mod1Amt", 0.5f }, { "delayOn", 1.0f }, { "delaySync", 1.0f },
          { "delayDiv", 6.0f }, { "delayMix", 0.25f }, { "master", -10.0f }
        }));
    // The target index 11 is a literal too and moves with the order of modTargets. The chain is
    // derived, so delayOn and reverbOn decide that both effects take part.
    list.push_back (makePreset ("Ambient Wash", "Ambient", "",
        {
          { "cabModel", 2.0f }, { "cabMic", 2.0f }, { "cabMicDist", 0.6f }, { "voice", 0.0f },
          { "stages", 1.0f }, { "drive", 0.3f }, { "treble", 0.45f }, { "lfo2Shape", 0.0f },
          { "lfo2Rate", 0.15f }, { "mod1Src", 2.0f }, { "mod1Dst", 11.0f }, { "mod1Amt", 0.3f },
          { "delayOn", 1.0f }, { "delayTime", 650.0f }, { "delayFeedback", 0.55f },
          { "delayTone", 0.35f }, { "delayMix", 0.35f }, { "reverbOn", 1.0f }, { "reverbSize", 0.92f },
          { "reverbMix", 0.5f }, { "master", -6.0f }
        }));
    // The overdrive and then the vibe run before the amp, so the amp distorts the already
    // modulated signal. Writing the chain out fixes this order whatever the catalogue order is.
    list.push_back (makePreset ("Vibe Blues", "Crunch", "od,vibe,amp,reverb",
        {
          { "cabModel", 2.0f }, { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.45f },
          { "clip", 0.15f }, { "mid", 0.6f }, { "treble", 0.55f }, { "odOn", 1.0f },
          { "odDrive", 0.35f }, { "odTone", 0.55f }, { "odLevel", 2.0f }, { "vibeOn", 1.0f },
          { "vibeRate", 2.5f }, { "vibeIntensity", 0.75f }, { "reverbOn", 1.0f },
          { "reverbType", 3.0f }, { "reverbMix", 0.22f }, { "master", -8.0f }
        }));
    // The octave comes before the fuzz, so the fuzz distorts the mix of dry and octave signal.
    // octSub1 is set to 0 explicitly, because an id left out would bring in its default level
    // instead of silence.
    list.push_back (makePreset ("Octave Fuzz Lead", "Lead", "octave,fuzz,amp,delay,reverb",
        {
          { "cabModel", 5.0f }, { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.35f },
          { "mid", 0.65f }, { "octOn", 1.0f }, { "octSub1", 0.0f }, { "octUp", 0.65f },
          { "octDry", 0.7f }, { "fuzzOn", 1.0f }, { "fuzzAmount", 0.75f }, { "fuzzTone", 0.55f },
          { "delayOn", 1.0f }, { "delayType", 2.0f }, { "delayTime", 360.0f }, { "delayMix", 0.2f },
          { "reverbOn", 1.0f }, { "reverbType", 2.0f }, { "reverbMix", 0.12f }, { "master", -10.0f }
        }));
    // The swell runs before the amp, so the slow rise also changes how hard the amp is driven.
    // After the amp it would only change the loudness.
    list.push_back (makePreset ("Shimmer Swells", "Ambient", "swell,amp,chorus,delay,reverb",
        {
          { "cabModel", 2.0f }, { "cabMic", 2.0f }, { "voice", 0.0f }, { "stages", 1.0f },
          { "drive", 0.3f }, { "treble", 0.55f }, { "swellOn", 1.0f }, { "swellRise", 600.0f },
          { "chorusOn", 1.0f }, { "chorusDepth", 0.4f }, { "chorusMix", 0.35f }, { "delayOn", 1.0f },
          { "delayType", 1.0f }, { "delayTime", 520.0f }, { "delayFeedback", 0.45f },
          { "delayMix", 0.3f }, { "reverbOn", 1.0f }, { "reverbType", 4.0f }, { "reverbSize", 0.8f },
          { "reverbMix", 0.5f }, { "master", 3.0f }
        }));
    // mod1Dst takes the looked-up index. If the target table had no "harmBend", the lookup would
    // give 0, the "None" target, and the preset would load without the pitch sweep.
    list.push_back (makePreset ("Whammy Sweep", "Effects", "harm,amp,delay",
        {
          { "voice", 2.0f }, { "stages", 3.0f }, { "drive", 0.6f }, { "harmOn", 1.0f },
          { "harmVoice1", 0.0f }, { "harmMix", 1.0f }, { "lfo1Shape", 1.0f }, { "lfo1Rate", 0.2f },
          { "mod1Src", 1.0f }, { "mod1Dst", harmBendTarget }, { "mod1Amt", 0.25f },
          { "delayOn", 1.0f }, { "delayTime", 400.0f }, { "delayMix", 0.2f }, { "master", -10.0f }
        }));
    // The crusher follows the glitch unit and so also degrades the repeated and reversed pieces,
    // and the delay then repeats the crushed result. Its time comes from the tempo through
    // division index 4.
    list.push_back (makePreset ("Stutter Crush", "Effects", "amp,glitch,crush,delay",
        {
          { "voice", 2.0f }, { "stages", 3.0f }, { "drive", 0.55f }, { "glitchOn", 1.0f },
          { "glitchChance", 0.6f }, { "glitchReverse", 0.4f }, { "glitchOctave", 0.3f },
          { "crushOn", 1.0f }, { "crushBits", 6.0f }, { "crushRate", 6000.0f }, { "crushMix", 0.5f },
          { "delayOn", 1.0f }, { "delaySync", 1.0f }, { "delayDiv", 4.0f }, { "delayMix", 0.2f },
          { "master", -10.0f }
        }));
    // The freeze unit holds the sound as it leaves the amp, and the reverb behind it treats the
    // held and the played sound alike.
    list.push_back (makePreset ("Frozen Drone", "Ambient", "amp,freeze,reverb",
        {
          { "cabModel", 2.0f }, { "voice", 0.0f }, { "stages", 1.0f }, { "drive", 0.35f },
          { "freezeOn", 1.0f }, { "freezeAuto", 1.0f }, { "freezeFade", 900.0f },
          { "freezeLevel", 0.6f }, { "reverbOn", 1.0f }, { "reverbType", 1.0f },
          { "reverbSize", 0.7f }, { "reverbMix", 0.35f }, { "master", -1.0f }
        }));
    list.push_back (makePreset ("Barber Pole", "Effects", "amp,ring,reverb",
        {
          { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.4f }, { "ringOn", 1.0f },
          { "ringMode", 1.0f }, { "ringFreq", 3.0f }, { "ringFeedback", 0.6f }, { "ringMix", 0.5f },
          { "reverbOn", 1.0f }, { "reverbType", 2.0f }, { "reverbMix", 0.2f }, { "master", -8.0f }
        }));
    // reverbType is given as 0 although that may look redundant: naming it keeps the choice
    // independent of the parameter's default.
    list.push_back (makePreset ("Worn Cassette", "Effects", "amp,lofi,reverb",
        {
          { "cabModel", 1.0f }, { "voice", 0.0f }, { "stages", 1.0f }, { "drive", 0.4f },
          { "bright", 1.0f }, { "lofiOn", 1.0f }, { "lofiWow", 0.6f }, { "lofiFlutter", 0.4f },
          { "lofiAge", 0.6f }, { "reverbOn", 1.0f }, { "reverbType", 0.0f }, { "reverbMix", 0.2f },
          { "master", -2.0f }
        }));
    // The compressor comes before the amp and evens out the level that drives it. Its release is
    // set here as well, while presets that omit compRelease take the default.
    list.push_back (makePreset ("Spank Clean", "Clean", "comp,amp,reverb",
        {
          { "cabModel", 1.0f }, { "cabMic", 2.0f }, { "cabMicPos", 0.4f }, { "voice", 0.0f },
          { "stages", 1.0f }, { "drive", 0.22f }, { "bright", 1.0f }, { "tight", 0.15f },
          { "bass", 0.42f }, { "mid", 0.38f }, { "midFreq", 0.35f }, { "treble", 0.72f },
          { "presence", 0.6f }, { "cabBright", 0.7f }, { "power", 0.2f }, { "compOn", 1.0f },
          { "compSustain", 0.4f }, { "compAttack", 6.0f }, { "compRelease", 90.0f },
          { "reverbOn", 1.0f }, { "reverbType", 0.0f }, { "reverbSize", 0.4f }, { "reverbMix", 0.1f },
          { "master", -4.0f }
        }));
    list.push_back (makePreset ("Jazz Combo", "Clean", "amp,reverb",
        {
          { "cabModel", 1.0f }, { "cabMic", 1.0f }, { "cabMicPos", 0.55f }, { "cabMicDist", 0.45f },
          { "voice", 0.0f }, { "stages", 1.0f }, { "drive", 0.25f }, { "bias", 0.3f },
          { "bass", 0.62f }, { "mid", 0.58f }, { "midFreq", 0.2f }, { "treble", 0.32f },
          { "presence", 0.28f }, { "depth", 0.55f }, { "power", 0.3f }, { "sag", 0.25f },
          { "cabBright", 0.3f }, { "cabSize", 0.55f }, { "reverbOn", 1.0f }, { "reverbType", 0.0f },
          { "reverbSize", 0.35f }, { "reverbMix", 0.16f }, { "master", -6.0f }
        }));
    // The four effects are written out, although the enables would also select them, so the order
    // does not depend on the catalogue.
    list.push_back (makePreset ("Country Slap", "Clean", "comp,amp,delay,reverb",
        {
          { "cabModel", 2.0f }, { "cabMic", 2.0f }, { "voice", 0.0f }, { "stages", 1.0f },
          { "drive", 0.32f }, { "bright", 1.0f }, { "tight", 0.2f }, { "bass", 0.4f },
          { "mid", 0.45f }, { "treble", 0.7f }, { "presence", 0.62f }, { "cabBright", 0.65f },
          { "compOn", 1.0f }, { "compSustain", 0.35f }, { "compAttack", 8.0f },
          { "compRelease", 120.0f }, { "delayOn", 1.0f }, { "delayTime", 120.0f },
          { "delayFeedback", 0.12f }, { "delayMix", 0.22f }, { "reverbOn", 1.0f },
          { "reverbType", 3.0f }, { "reverbSize", 0.4f }, { "reverbMix", 0.14f }, { "master", -6.0f }
        }));
    list.push_back (makePreset ("Texas Blues", "Crunch", "od,amp,reverb",
        {
          { "cabModel", 2.0f }, { "cabMic", 1.0f }, { "cabMicPos", 0.35f }, { "voice", 1.0f },
          { "stages", 2.0f }, { "drive", 0.42f }, { "clip", 0.15f }, { "bias", 0.5f },
          { "bass", 0.5f }, { "mid", 0.68f }, { "midFreq", 0.5f }, { "treble", 0.58f },
          { "presence", 0.5f }, { "power", 0.55f }, { "sag", 0.4f }, { "odOn", 1.0f },
          { "odDrive", 0.45f }, { "odTone", 0.55f }, { "odLevel", 1.0f }, { "reverbOn", 1.0f },
          { "reverbType", 3.0f }, { "reverbSize", 0.45f }, { "reverbMix", 0.22f }, { "master", -8.0f }
        }));
    // The explicit "amp" equals what would be derived, since no effect enable is listed. It would
    // keep the chain bare even if an enable were added to the values later, and that effect would
    // then have to be named here as well.
    list.push_back (makePreset ("Classic Rhythm", "Crunch", "amp",
        {
          { "cabModel", 5.0f }, { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.58f },
          { "clip", 0.22f }, { "bias", 0.4f }, { "tight", 0.3f }, { "bass", 0.52f }, { "mid", 0.64f },
          { "midFreq", 0.5f }, { "treble", 0.52f }, { "presence", 0.48f }, { "power", 0.6f },
          { "sag", 0.4f }, { "cabSize", 0.55f }, { "master", -8.0f }
        }));
    list.push_back (makePreset ("Singing Lead", "Lead", "",
        {
          { "cabModel", 5.0f }, { "cabMic", 1.0f }, { "cabMicPos", 0.3f }, { "voice", 2.0f },
          { "stages", 3.0f }, { "drive", 0.58f }, { "clip", 0.28f }, { "bias", 0.4f },
          { "tight", 0.35f }, { "mid", 0.74f }, { "midFreq", 0.48f }, { "treble", 0.6f },
          { "presence", 0.55f }, { "depth", 0.45f }, { "power", 0.5f }, { "sag", 0.3f },
          { "delayOn", 1.0f }, { "delayTime", 500.0f }, { "delayFeedback", 0.35f },
          { "delayMix", 0.28f }, { "reverbOn", 1.0f }, { "reverbType", 2.0f }, { "reverbSize", 0.55f },
          { "reverbMix", 0.16f }, { "master", -10.0f }
        }));
    // Synced delay again, so no delayTime is listed. The feedback and mix values apply as given,
    // because sync replaces the time alone.
    list.push_back (makePreset ("Modern Solo", "Lead", "",
        {
          { "cabModel", 6.0f }, { "cabMicPos", 0.25f }, { "voice", 2.0f }, { "stages", 3.0f },
          { "drive", 0.66f }, { "clip", 0.35f }, { "tight", 0.55f }, { "mid", 0.52f },
          { "midFreq", 0.55f }, { "treble", 0.62f }, { "presence", 0.64f }, { "depth", 0.4f },
          { "power", 0.4f }, { "sag", 0.2f }, { "delayOn", 1.0f }, { "delaySync", 1.0f },
          { "delayDiv", 4.0f }, { "delayFeedback", 0.28f }, { "delayMix", 0.22f },
          { "reverbOn", 1.0f }, { "reverbMix", 0.12f }, { "master", -10.0f }
        }));
    // The chorus precedes the delay, so the repeats carry the modulation of the moment they were
    // played.
    list.push_back (makePreset ("Fusion Lead", "Lead", "amp,chorus,delay",
        {
          { "cabModel", 3.0f }, { "voice", 1.0f }, { "stages", 2.0f }, { "drive", 0.5f },
          { "clip", 0.15f }, { "tight", 0.25f }, { "mid", 0.62f }, { "midFreq", 0.45f },
          { "treble", 0.55f }, { "presence", 0.5f }, { "chorusOn", 1.0f }, { "chorusDepth", 0.32f },
          { "chorusMix", 0.25f }, { "delayOn", 1.0f }, { "delayTime", 280.0f },
          { "delayFeedback", 0.22f }, { "delayMix", 0.16f }, { "master", -8.0f }
        }));
    list.push_back (makePreset ("Brown Channel", "High Gain", "amp",
        {
          { "cabModel", 5.0f }, { "cabMic", 1.0f }, { "cabMicPos", 0.3f }, { "voice", 2.0f },
          { "stages", 3.0f }, { "drive", 0.78f }, { "clip", 0.4f }, { "bias", 0.35f },
          { "tight", 0.32f }, { "bass", 0.5f }, { "mid", 0.76f }, { "midFreq", 0.62f },
          { "treble", 0.58f }, { "presence", 0.5f }, { "depth", 0.45f }, { "power", 0.55f },
          { "sag", 0.35f }, { "cabSize", 0.6f }, { "master", -10.0f }
        }));
    // boostOn is set although the chain names only "amp". None of the chain texts in this list
    // mentions a boost or the filter, so do not expect such an id there when a preset switches one
    // of them on.
    list.push_back (makePreset ("Chug Rhythm", "High Gain", "amp",
        {
          { "cabModel", 6.0f }, { "cabMicPos", 0.2f }, { "voice", 3.0f }, { "stages", 4.0f },
          { "drive", 0.68f }, { "clip", 0.55f }, { "tight", 0.82f }, { "boostOn", 1.0f },
          { "boostDrive", 0.0f }, { "boostTone", 0.65f }, { "boostLevel", 5.0f }, { "gate", -48.0f },
          { "bass", 0.55f }, { "mid", 0.36f }, { "midFreq", 0.45f }, { "treble", 0.58f },
          { "presence", 0.6f }, { "depth", 0.5f }, { "power", 0.4f }, { "sag", 0.12f },
          { "master", -12.0f }
        }));
    // Chorus, delay and reverb are all on and run in this order behind the amp, so the reverb
    // spreads the delay's repeats as well as the direct sound.
    list.push_back (makePreset ("Plate Bloom", "Ambient", "amp,chorus,delay,reverb",
        {
          { "cabModel", 2.0f }, { "cabMic", 2.0f }, { "cabMicDist", 0.4f }, { "voice", 0.0f },
          { "stages", 1.0f }, { "drive", 0.26f }, { "treble", 0.55f }, { "presence", 0.45f },
          { "chorusOn", 1.0f }, { "chorusDepth", 0.4f }, { "chorusMix", 0.32f }, { "delayOn", 1.0f },
          { "delayTime", 450.0f }, { "delayFeedback", 0.38f }, { "delayMix", 0.24f },
          { "reverbOn", 1.0f }, { "reverbType", 2.0f }, { "reverbSize", 0.7f }, { "reverbDamp", 0.4f },
          { "reverbMix", 0.38f }, { "master", -6.0f }
        }));
    return list;
}
} // namespace

//==============================================================================
const std::vector<FactoryPreset>& getFactoryPresets()
{
    // A function-local static is built once, on the first call, and C++ makes other threads wait
    // until it is complete. Later calls return the same object, so references and pointers to
    // presets stay valid until the program shuts down. Building it this late also means that the
    // modulation table is read at the first call and not during static initialisation.
    static const std::vector<FactoryPreset> presets = buildFactoryPresets();
    return presets;
}

// Works in three steps whose order matters: defaults first, so nothing of the previous sound
// survives; then the preset's values on top; last the chain text. The preset itself is not
// modified.
void applyFactoryPreset (juce::AudioProcessorValueTreeState& parameters, const FactoryPreset& preset)
{
    // getDefaultValue is already normalised to 0..1, which is what setValueNotifyingHost expects,
    // so no conversion is needed here. Parameters that are not ranged are passed over by the cast
    // and keep their value.
    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    // Preset values are in parameter units, such as -6 for "master", and must be converted to 0..1
    // first. If an id appeared twice the later value would win here, while defaultChainForPreset
    // reads the first one, so list an id only once.
    for (const auto& value : preset.values)
        if (auto* parameter = parameters.getParameter (value.id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value.value));

    const auto chain = preset.chain.isNotEmpty() ? preset.chain : defaultChainForPreset (preset.values);
    // The null undo manager keeps this change out of any undo history.
    parameters.state.setProperty (stateIds::fxChain, chain, nullptr);
}

// Looks only at the given values, not at the live parameters: an effect whose enable id is missing
// counts as off, even if the parameter's default were on.
juce::String defaultChainForPreset (const std::vector<FactoryPreset::Value>& values)
{
    // Two lists are needed because one pass over the catalogue may meet pre-amp and post-amp
    // effects mixed, and the amp has to stand between them.
    juce::StringArray preAmp, postAmp;

    for (const auto& entry : fx::getEffectCatalogue())
    {
        const juce::String enableId (entry.enableParamId);

        // Entries that take no place in the chain, or have no switch to test, cannot be derived
        // from enable values.
        if (! entry.inChain || enableId.isEmpty())
            continue;

        for (const auto& value : values)
        {
            if (value.id == enableId)
            {
                // The same 0.5 threshold decides in the engine whether a unit is on, so chain text
                // and sound agree about a switch.
                if (value.value >= 0.5f)
                    (entry.preAmp ? preAmp : postAmp).add (entry.id);
                // The first value with this id settles the matter, whether it is on or off, so an
                // effect is added at most once.
                break;
            }
        }
    }

    // With "comp" before the amp and "delay" and "reverb" after it, the text grows from "comp" to
    // "comp,amp" to "comp,amp,delay,reverb". With nothing in front it starts as "amp", without a
    // leading comma.
    auto text = preAmp.joinIntoString (",");
    text << (text.isEmpty() ? "amp" : ",amp");

    for (const auto& id : postAmp)
        text << "," << id;

    return text;
}

// Returns a float because the index is used directly as the value of a choice parameter such as
// mod1Dst.
float findModTarget (const juce::String& paramId)
{
    // The position in the table is the result, so reordering the table changes the numbers that
    // presets with literal indices rely on.
    for (int index = 0; index < numModTargets; ++index)
        if (paramId == modTargets[index].paramId)
            return (float) index;

    // A caller cannot tell a missing id from a match at index 0.
    return 0.0f;
}

} // namespace zarnel
