/*
 * Pins down the effect catalogue, from entry order, texts and control ranges to latencies and
 * tails, together with the text form of a chain order. Helpers look entries and controls up by id,
 * and the results are compared with tables written out here, so a change to the catalogue needs
 * the matching change in these tables. Entry position matters because chain orders store catalogue
 * indices, with -1 for the amp. One test races two threads into the first catalogue call in a
 * process of its own, and the last one ties entries to the units the engine creates.
 */
#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"
#include "core/StaticTables.h"
#include "dsp/Farnish.h"
#include "dsp/Roruz.h"
#include "dsp/Transpose.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace
{

using namespace zarnel::fx;

// Gives a reference into the shared catalogue, not a copy. An unknown id first records a failure
// with its name; the -1 then becomes a huge size_t and at() throws, so the test ends there instead
// of reading outside the vector.
const EffectInfo& entry (const char* id)
{
    const auto index = findEffectIndex (id);
    EXPECT_GE (index, 0) << id;
    return getEffectCatalogue().at ((size_t) index);
}

const ParamSpec& control (const char* id)
{
    for (const auto& e : getEffectCatalogue())
        for (const auto& p : e.params)
            if (std::string (p.id) == id)
                return p;

    ADD_FAILURE() << "no control " << id;
    // The reference needs something to point to when nothing matches. A static object outlives the
    // call, so the caller can go on comparing against default fields after the failure has been
    // recorded.
    static const ParamSpec none;
    return none;
}

juce::StringArray texts (std::initializer_list<const char*> list)
{
    juce::StringArray a;
    for (auto* t : list)
        a.add (t);
    return a;
}

// Expected values for one catalogue entry, leaving out tail and latency, which the last test
// covers. The controls field counts parameters without the enable switch.
struct Identity
{
    const char* id;
    const char* name;
    const char* badge;
    EffectCategory category;
    bool preAmp;
    const char* enableParamId;
    bool inChain;
    int controls;
    const char* description;
};

// Row position is the catalogue index: comp is 0, peq 10, delay 16, roruz 23. Inserting a row in
// the middle shifts the later indices, so the numbers in the chain order and lookup tests must
// move with it.
const Identity identities[] = {
    { "comp", "Compressor", "COMP", EffectCategory::Dynamics, true, "compOn", true, 5,
      "Best for evening dynamics and adding sustain before the amp  -  clean funk, country spank, or taming uneven picking without killing attack." },
    { "swell", "Quendle", "SWELL", EffectCategory::Dynamics, true, "swellOn", true, 2,
      "Best for bowed, pad-like lines and ambient volume swells  -  softens the pick attack so notes bloom in instead of snapping on." },
    { "od", "Overdrive", "OD", EffectCategory::Drive, true, "odOn", true, 3,
      "Best for pushing an amp into edge-of-breakup or stacked grit  -  mid-forward soft clip that stays articulate for rhythm and lead." },
    { "fuzz", "Fuzz", "FUZZ", EffectCategory::Drive, true, "fuzzOn", true, 4,
      "Best for thick, saturated leads and wall-of-sound riffs  -  starve Bias for gated, sputtering vintage decay." },
    { "wah", "Wah", "WAH", EffectCategory::Filter, true, "wahOn", true, 5,
      "Best for expressive rhythm chops and solo accents  -  park a sweet spot, ride it by hand, or let Auto / LFO sweep for you." },
    { "talk", "Yelvast", "TALK", EffectCategory::Filter, true, "talkOn", true, 6,
      "Best for vocal-style hooks and Yelvast leads  -  vowel formants that make single-note lines speak." },
    { "octave", "Octaver", "OCT", EffectCategory::Pitch, true, "octOn", true, 4,
      "Best for fat single-note bass lines and synth-like leads  -  sub octaves under the dry signal, plus a bright octave up when you want edge." },
    { "harm", "Harmonizer", "PITCH", EffectCategory::Pitch, true, "harmOn", true, 6,
      "Best for stacked harmony leads and dive-bomb gestures  -  two interval voices plus Bend for sweeping pitch moves." },
    { "transpose", "Transpose", "XPOSE", EffectCategory::Pitch, true, "transposeOn", true, 4,
      "Best for retuning the whole guitar on the fly  -  drop or raise in semitones for heavier tunings without changing strings." },
    { "eq", "Tavrin", "EQ", EffectCategory::EQ, false, "eqOn", true, 8,
      "Best for sculpting guitar tone with fixed bands  -  cut mud, boost cut-through, or balance level into the next stage." },
    { "peq", "Nolvane", "3EQ", EffectCategory::EQ, false, "peqOn", true, 73,
      "Best for low, mid, and high on a board  -  sweep frequency, gain, and bandwidth from knobs." },
    { "chorus", "Chorus", "CHORUS", EffectCategory::Modulation, false, "chorusOn", true, 4,
      "Best for wide clean tones and stereo shimmer  -  doubles the guitar for 80s polish or subtle movement under drive." },
    { "flanger", "Flanger", "FLANGE", EffectCategory::Modulation, false, "flangerOn", true, 5,
      "Best for dramatic whooshes and metallic rhythm textures  -  dial regen for jet sweeps or hollow comb-filter tones." },
    { "phaser", "Phaser", "PHASE", EffectCategory::Modulation, false, "phaserOn", true, 5,
      "Best for swirling clean parts and psychedelic leads  -  mild stages for vibe, deeper stages for obvious sweeps." },
    { "vibe", "Orrisk", "VIBE", EffectCategory::Modulation, true, "vibeOn", true, 3,
      "Best for throbbing, chewy modulation on cleans and light drive  -  optical-style pulse that feels more organic than a straight chorus." },
    { "trem", "Tremolo", "TREM", EffectCategory::Modulation, false, "tremOn", true, 4,
      "Best for pulsing rhythm beds and surf-style movement  -  sine for gentle throb, square for chop, Spread for stereo pan." },
    { "delay", "Delay", "DELAY", EffectCategory::Delay, false, "delayOn", true, 8,
      "Best for slap echoes, dotted-eight grooves, and ambient trails  -  digital, tape, analog, ping-pong, or reverse, with repeats that fade out cleanly when you bypass." },
    { "reverb", "Reverb", "VERB", EffectCategory::Reverb, false, "reverbOn", true, 5,
      "Best for depth and space after the amp  -  tight rooms for glue, halls and plates for wash, spring for drip, shimmer for octave bloom." },
    { "crush", "Pexlor", "CRUSH", EffectCategory::Experimental, false, "crushOn", true, 4,
      "Best for lo-fi edges and digital grit  -  crush bits and sample rate when you want arcade dirt or radio static on a part." },
    { "ring", "Skellow", "RING", EffectCategory::Experimental, false, "ringOn", true, 4,
      "Best for bell-like clang and sci-fi textures  -  ring mode for inharmonic bite, shift modes for sliding, barber-pole motion." },
    { "freeze", "Freeze", "FREEZE", EffectCategory::Experimental, false, "freezeOn", true, 5,
      "Best for building pads under solos  -  grab a chord or note and hold it as a drone while you play over the top." },
    { "glitch", "Glitch", "GLITCH", EffectCategory::Experimental, false, "glitchOn", true, 6,
      "Best for rhythmic stutters and glitch fills  -  tempo-locked slices that repeat, reverse, or jump octaves for production-style edits." },
    { "lofi", "Morvess", "TAPE", EffectCategory::Experimental, false, "lofiOn", true, 5,
      "Best for worn, nostalgic color on cleans and pads  -  wow, flutter, saturation, and age without leaving the board." },
    { "roruz", "Roruz", "RORUZ", EffectCategory::Tools, true, "roruzOn", false, 14,
      "Best for clean silence between notes and hits  -  drums, amp hiss, bleed, or a ducked bed, with a filtered or external key and lookahead that keeps every transient." },
};

TEST (EffectCatalogue, EntriesHaveTheirIdentityFieldsInIndexOrder)
{
    const auto& catalogue = getEffectCatalogue();
    // Stops the test on a size mismatch, because the loop below uses one counter for both and
    // would run past identities if the catalogue were longer.
    ASSERT_EQ (catalogue.size(), std::size (identities));

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& e = catalogue[i];
        const auto& x = identities[i];
        SCOPED_TRACE (x.id);

        EXPECT_STREQ (e.id, x.id);
        EXPECT_STREQ (e.name, x.name);
        EXPECT_STREQ (e.badge, x.badge);
        EXPECT_EQ (e.category, x.category);
        EXPECT_EQ (e.preAmp, x.preAmp);
        EXPECT_STREQ (e.enableParamId, x.enableParamId);
        EXPECT_EQ (e.inChain, x.inChain);
        EXPECT_EQ ((int) e.params.size(), x.controls);
        EXPECT_STREQ (e.description, x.description);

        // Every description has exactly one dash with two blanks on each side.
        const std::string d (e.description);
        // The pattern is five characters long, so the next search starts at dash + 5. Hyphens
        // inside words, as in mid-forward, have no blanks round them and are not matched. The last
        // two searches refuse a third blank on either side.
        const auto dash = d.find ("  -  ");
        ASSERT_NE (dash, std::string::npos);
        EXPECT_EQ (d.find (" - ", dash + 5), std::string::npos);
        EXPECT_EQ (d.find ("   -"), std::string::npos);
        EXPECT_EQ (d.find ("-   "), std::string::npos);
    }
}

TEST (EffectCatalogue, ControlAndEnableIdsAreDistinctAndCarryTheEntryId)
{
    // Enable ids and control ids go into one set, so an id used once as a switch and once as a
    // control counts as a clash too.
    std::set<std::string> ids;
    int controls = 0;

    for (const auto& e : getEffectCatalogue())
    {
        const std::string entryId (e.id);
        // The octave entry is the exception: its ids start with oct, giving octOn, while the
        // others start with the entry id itself.
        const std::string prefix = entryId == "octave" ? "oct" : entryId;

        EXPECT_EQ (std::string (e.enableParamId), prefix + "On");
        EXPECT_TRUE (ids.insert (e.enableParamId).second) << e.enableParamId;

        for (const auto& p : e.params)
        {
            ++controls;
            const std::string id (p.id);
            // With start position 0, rfind can match only at the beginning, so this is a
            // starts-with test. The size check after it refuses an id that is just the bare
            // prefix.
            EXPECT_EQ (id.rfind (prefix, 0), 0u) << id;
            EXPECT_GT (id.size(), prefix.size()) << id;
            EXPECT_TRUE (ids.insert (id).second) << "repeated id " << id;
            EXPECT_STRNE (p.name, "") << id;
            EXPECT_STRNE (p.label, "") << id;
        }
    }

    EXPECT_EQ (controls, 192);
    EXPECT_EQ (ids.size(), 216u);

    // Entries 0 to 9 run from comp to eq and hold 5+2+3+4+5+6+4+6+4+8 = 47 controls, so in a
    // running count the 73 controls of peq start at 47.
    int firstTenEntries = 0;
    for (int i = 0; i < 10; ++i)
        firstTenEntries += (int) getEffectCatalogue()[(size_t) i].params.size();
    EXPECT_EQ (firstTenEntries, 47);
}

TEST (EffectCatalogue, EveryControlKeepsTheInvariantsOfItsKind)
{
    for (const auto& e : getEffectCatalogue())
    {
        for (const auto& p : e.params)
        {
            SCOPED_TRACE (p.id);
            EXPECT_LE (p.minValue, p.defaultValue);
            EXPECT_LE (p.defaultValue, p.maxValue);
            EXPECT_LT (p.minValue, p.maxValue);

            // Frequencies and times need a skew centre strictly inside their range, as 1000 is in
            // 20 to 20000. Zero marks the other kinds as unskewed, so a new skewed kind must be
            // added to this condition.
            const bool skewed = p.kind == ParamKind::Hertz || p.kind == ParamKind::Milliseconds;
            if (skewed)
            {
                EXPECT_GT (p.skewCentre, p.minValue);
                EXPECT_LT (p.skewCentre, p.maxValue);
            }
            else
            {
                EXPECT_EQ (p.skewCentre, 0.0f);
            }

            if (p.kind == ParamKind::Choice)
            {
                // A choice value is an index stored as a float: eight texts give a range of 0 to
                // 7, and the default must be a whole number. Fewer than two texts would also leave
                // no range to move in.
                EXPECT_EQ (p.minValue, 0.0f);
                EXPECT_EQ (p.maxValue, (float) (p.choices.size() - 1));
                EXPECT_EQ (p.defaultValue, std::floor (p.defaultValue));
                EXPECT_GE (p.choices.size(), 2);
            }
            else
            {
                EXPECT_TRUE (p.choices.isEmpty());
            }

            switch (p.kind)
            {
                case ParamKind::Plain:
                    EXPECT_EQ (p.minValue, 0.0f);
                    EXPECT_EQ (p.maxValue, 1.0f);
                    break;
                case ParamKind::Toggle:
                    EXPECT_EQ (p.minValue, 0.0f);
                    EXPECT_EQ (p.maxValue, 1.0f);
                    EXPECT_TRUE (p.defaultValue == 0.0f || p.defaultValue == 1.0f);
                    break;
                case ParamKind::Percent:
                    EXPECT_EQ (p.minValue, 0.0f);
                    EXPECT_LE (p.maxValue, 1.0f);
                    break;
                case ParamKind::SignedPercent:
                    EXPECT_LT (p.minValue, 0.0f);
                    break;
                case ParamKind::Rate:
                    EXPECT_FLOAT_EQ (p.minValue, 0.05f);
                    break;
                case ParamKind::Hertz:
                    EXPECT_GT (p.minValue, 0.0f);
                    break;
                default:
                    break;
            }
        }
    }
}

TEST (EffectCatalogue, SingularKindsAndRateMaxima)
{
    std::set<std::string> signedPercents, bits;
    std::map<std::string, float> rateMaxima;

    for (const auto& e : getEffectCatalogue())
        for (const auto& p : e.params)
        {
            if (p.kind == ParamKind::SignedPercent) signedPercents.insert (p.id);
            if (p.kind == ParamKind::Bits)          bits.insert (p.id);
            if (p.kind == ParamKind::Rate)          rateMaxima[p.id] = p.maxValue;
        }

    EXPECT_EQ (signedPercents, std::set<std::string> { "flangerFeedback" });
    EXPECT_FLOAT_EQ (control ("flangerFeedback").minValue, -0.95f);
    EXPECT_FLOAT_EQ (control ("flangerFeedback").maxValue, 0.95f);
    EXPECT_EQ (bits, std::set<std::string> { "crushBits" });

    for (const auto& [id, maximum] : rateMaxima)
    {
        // The usual ceiling is 10; vibeRate at 12 and tremRate at 20 are the exceptions. A new
        // rate control with another ceiling has to be named here.
        const float expected = id == "vibeRate" ? 12.0f : id == "tremRate" ? 20.0f : 10.0f;
        EXPECT_EQ (maximum, expected) << id;
    }

    EXPECT_FLOAT_EQ (control ("phaserFeedback").maxValue, 0.95f);
    EXPECT_FLOAT_EQ (control ("ringFeedback").maxValue, 0.9f);

    for (auto* id : { "delayFeedback", "delayTone", "delayMix", "reverbSize", "reverbDamp", "reverbMix", "crushTone" })
        EXPECT_EQ (control (id).kind, ParamKind::Plain) << id;

    // Ranges of the dynamics entries that the engine relies on.
    EXPECT_EQ (control ("swellThresh").minValue, -70.0f);
    EXPECT_EQ (control ("swellThresh").maxValue, -20.0f);
    EXPECT_EQ (control ("swellThresh").defaultValue, -42.0f);
}

// Keeps catalogue order, so comparing the result with a literal vector checks the count, the order
// and the values at once.
std::vector<float> defaultsOf (const char* id)
{
    std::vector<float> values;
    for (const auto& p : entry (id).params)
        values.push_back (p.defaultValue);
    return values;
}

TEST (EffectCatalogue, DefaultsHandedToThePitchEffects)
{
    EXPECT_EQ (defaultsOf ("harm"), (std::vector<float> { 12.0f, -12.0f, 0.0f, 0.0f, 0.0f, 0.5f }));
    EXPECT_EQ (defaultsOf ("transpose"), (std::vector<float> { -2.0f, 1.0f, 0.5f, 0.0f }));
    EXPECT_EQ (control ("harmVoice1").kind, ParamKind::Semitones);
    EXPECT_EQ (control ("harmDetune").kind, ParamKind::Cents);
    EXPECT_EQ (control ("harmBend").kind, ParamKind::FineSemitones);
}

TEST (EffectCatalogue, ChoiceListsAndTheirDefaults)
{
    struct Case
    {
        // The default is given both as index and as text, so a reordered list fails even when the
        // index stays the same: delayDiv 1 must still read 1/4.
        const char* id;
        int defaultIndex;
        const char* defaultText;
        int count;
    };

    const Case cases[] = {
        { "delayDiv",     1, "1/4",     8 },
        { "glitchStep",   2, "1/16",    4 },
        { "reverbType",   1, "Hall",    5 },
        { "phaserStages", 1, "4",       5 },
        { "delayType",    0, "Digital", 5 },
        { "vibeMode",     0, "Chorus",  2 },
        { "tremShape",    0, "Sine",    4 },
        { "ringMode",     0, "Ring",    3 },
        { "roruzMode",    0, "Gate",    3 },
        { "roruzKey",     0, "Internal", 2 },
        { "wahMode",      0, "Manual",  3 },
        { "talkMode",     0, "Manual",  3 },
        { "peqChan",      0, "Stereo",  3 },
    };

    for (const auto& c : cases)
    {
        const auto& p = control (c.id);
        SCOPED_TRACE (c.id);
        ASSERT_EQ (p.kind, ParamKind::Choice);
        EXPECT_EQ (p.choices.size(), c.count);
        EXPECT_EQ ((int) p.defaultValue, c.defaultIndex);
        EXPECT_EQ (p.choices[c.defaultIndex], c.defaultText);
    }

    EXPECT_EQ (control ("delayDiv").choices, delayDivisionNames());
    EXPECT_EQ (control ("glitchStep").choices, glitchStepNames());
    EXPECT_EQ (control ("wahMode").choices, zarnel::fx::wahModeChoices);
    EXPECT_EQ (control ("talkMode").choices, zarnel::fx::wahModeChoices);
    EXPECT_EQ (control ("phaserStages").choices, texts ({ "2", "4", "6", "8", "12" }));
    EXPECT_EQ (control ("reverbType").choices, texts ({ "Room", "Hall", "Plate", "Spring", "Shimmer" }));
    EXPECT_EQ (control ("delayType").choices, texts ({ "Digital", "Tape", "Analog", "Ping Pong", "Reverse" }));
}

TEST (EffectCatalogue, GateEntryIsTheOddOneOut)
{
    const auto& gate = entry ("roruz");
    EXPECT_EQ (gate.params.size(), 14u);

    int choices = 0, toggles = 0;
    for (const auto& p : gate.params)
    {
        choices += p.kind == ParamKind::Choice ? 1 : 0;
        toggles += p.kind == ParamKind::Toggle ? 1 : 0;
    }
    EXPECT_EQ (choices, 2);
    EXPECT_EQ (toggles, 1);
    EXPECT_EQ (control ("roruzListen").kind, ParamKind::Toggle);

    // Both defaults are checked against a number and against an end of their range, so moving the
    // limit without the default fails. The first sits at its lower end, -80, and roruzKeyLp at its
    // upper end, 20000.
    EXPECT_EQ (control ("roruzRange").defaultValue, -80.0f);
    EXPECT_EQ (control ("roruzRange").defaultValue, control ("roruzRange").minValue);
    EXPECT_EQ (control ("roruzKeyLp").defaultValue, 20000.0f);
    EXPECT_EQ (control ("roruzKeyLp").defaultValue, control ("roruzKeyLp").maxValue);

    for (const auto& e : getEffectCatalogue())
    {
        const bool isGate = std::string (e.id) == "roruz";
        EXPECT_EQ (e.category == EffectCategory::Tools, isGate) << e.id;
        EXPECT_EQ (e.inChain, ! isGate) << e.id;
    }
}

TEST (EffectCatalogue, NoteLengthTables)
{
    EXPECT_EQ (delayDivisionNames(), texts ({ "1/2", "1/4", "1/4 D", "1/4 T", "1/8", "1/8 D", "1/8 T", "1/16" }));
    EXPECT_EQ (glitchStepNames(), texts ({ "1/4", "1/8", "1/16", "1/32" }));

    // Lengths are in quarter-note beats and follow the order of the names. A dotted note is 1.5
    // times its plain length and a triplet two thirds of it: 1/8 is 0.5, so 1/8 D is 0.75 and 1/8
    // T is 1/3.
    const double beats[] = { 2.0, 1.0, 1.5, 2.0 / 3.0, 0.5, 0.75, 1.0 / 3.0, 0.25 };
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ (delayDivisions[i].beats, beats[i]) << delayDivisions[i].text;

    const double stepBeats[] = { 1.0, 0.5, 0.25, 0.125 };
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ (glitchSteps[i].beats, stepBeats[i]) << glitchSteps[i].text;

    // One beat at 120 per minute lasts 60000 / 120 = 500 ms, so a dotted quarter takes 750 ms. A
    // triplet eighth is a recurring 166.666 ms, hence the tolerance round 166.67.
    auto msAt120 = [] (const NoteLength& n) { return 60000.0 / 120.0 * n.beats; };
    EXPECT_DOUBLE_EQ (msAt120 (delayDivisions[2]), 750.0);
    EXPECT_NEAR (msAt120 (delayDivisions[6]), 166.67, 0.005);
}

TEST (EffectCatalogue, BandEqualiserLayout)
{
    // The 73 controls lie in blocks: 0 to 27 hold type, frequency, gain and Q for each of seven
    // bands, 28 the output level, 29 to 35 one slope per band, 36 to 70 five dynamics controls per
    // band, then come 71 and 72. The checks below address them by position, so a control inserted
    // early shifts what follows.
    const auto& peq = entry ("peq");
    ASSERT_EQ (peq.params.size(), 73u);

    const auto& ps = peq.params;
    EXPECT_STREQ (ps[28].id, "peqLevel");
    EXPECT_STREQ (ps[28].label, "Output");
    EXPECT_STREQ (ps[71].id, "peqChan");
    EXPECT_STREQ (ps[72].id, "peqAutoGain");
    EXPECT_EQ (ps[72].kind, ParamKind::Toggle);

    // The type is an index into typeTexts below, so 4 is High Pass. The q field is a control
    // position from 0 to 1, not the Q value, and that position depends on the type: a Q of 1 sits
    // at 0.333333 on a shelf but at 0.0816327 on a peak. Changing a default type can therefore
    // mean changing q as well.
    struct Band
    {
        int type;
        float freq;
        float q;
    };

    // Q defaults: the control positions of Q 0.707 for the passes and Q 1 for shelves and peaks.
    const Band bands[7] = {
        { 4, 40.0f,    0.239412f },
        { 1, 120.0f,   0.333333f },
        { 0, 400.0f,   0.0816327f },
        { 0, 1000.0f,  0.0816327f },
        { 0, 2300.0f,  0.0816327f },
        { 2, 6000.0f,  0.333333f },
        { 3, 16000.0f, 0.239412f },
    };

    const char* const typeTexts[] = { "Peak", "Low Shelf", "High Shelf", "Low Pass", "High Pass", "Notch", "Band Pass", "Off" };
    const char* const slopeTexts[] = { "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" };

    for (int b = 0; b < 7; ++b)
    {
        const auto n = std::to_string (b + 1);
        SCOPED_TRACE ("band " + n);

        // The counter starts at 0 while the ids start at 1. For b = 2, which is band 3, type is at
        // 8, frequency at 9, gain at 10, Q at 11 and slope at 31.
        const auto& type = ps[(size_t) (4 * b)];
        const auto& freq = ps[(size_t) (4 * b + 1)];
        const auto& gain = ps[(size_t) (4 * b + 2)];
        const auto& q = ps[(size_t) (4 * b + 3)];
        const auto& slope = ps[(size_t) (28 + b + 1)];

        EXPECT_EQ (std::string (type.id), "peq" + n + "Type");
        EXPECT_EQ (std::string (type.name), "PEQ " + n + " Type");
        EXPECT_EQ (type.kind, ParamKind::Choice);
        EXPECT_EQ (type.maxValue, 7.0f);
        EXPECT_EQ ((int) type.defaultValue, bands[b].type);
        ASSERT_EQ (type.choices.size(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (type.choices[i], typeTexts[i]);
        EXPECT_NE (type.choices[(int) type.defaultValue], "Notch");
        EXPECT_NE (type.choices[(int) type.defaultValue], "Off");

        EXPECT_EQ (std::string (freq.id), "peq" + n + "Freq");
        EXPECT_EQ (freq.kind, ParamKind::Hertz);
        EXPECT_EQ (freq.minValue, 20.0f);
        EXPECT_EQ (freq.maxValue, 20000.0f);
        EXPECT_EQ (freq.skewCentre, 1000.0f);
        EXPECT_EQ (freq.defaultValue, bands[b].freq);

        EXPECT_EQ (std::string (gain.id), "peq" + n + "Gain");
        EXPECT_EQ (gain.kind, ParamKind::Decibels);
        EXPECT_EQ (gain.minValue, -24.0f);
        EXPECT_EQ (gain.maxValue, 24.0f);
        EXPECT_EQ (gain.defaultValue, 0.0f);

        EXPECT_EQ (std::string (q.id), "peq" + n + "Q");
        EXPECT_EQ (q.kind, ParamKind::Plain);
        // The literal is rounded, so it is compared within a tolerance, while the value from the
        // processor's own function must match exactly. Together they catch a change in that
        // function as well as a catalogue value that has drifted from it.
        EXPECT_NEAR (q.defaultValue, bands[b].q, 1e-6f);
        EXPECT_EQ (q.defaultValue, zarnel::Farnish::defaultQNormalised (bands[b].type));

        EXPECT_EQ (std::string (slope.id), "peq" + n + "Slope");
        EXPECT_EQ (std::string (slope.name), "PEQ " + n + " Slope");
        EXPECT_EQ (slope.maxValue, 3.0f);
        EXPECT_EQ (slope.defaultValue, 0.0f);
        ASSERT_EQ (slope.choices.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (slope.choices[i], slopeTexts[i]);

        // For b = 6 the five controls are 66 to 70, ending just before peqChan at 71.
        const auto* dyn = &ps[(size_t) (36 + 5 * b)];
        const char* const suffixes[] = { "Dyn", "Thresh", "Range", "Attack", "Release" };
        const char* const names[] = { " Dynamic", " Threshold", " Range", " Attack", " Release" };
        const float defaults[] = { 0.0f, -30.0f, -6.0f, 10.0f, 120.0f };
        for (int k = 0; k < 5; ++k)
        {
            EXPECT_EQ (std::string (dyn[k].id), "peq" + n + suffixes[k]);
            EXPECT_EQ (std::string (dyn[k].name), "PEQ " + n + names[k]);
            EXPECT_EQ (dyn[k].defaultValue, defaults[k]);
        }
        EXPECT_EQ (dyn[0].kind, ParamKind::Toggle);
        // Attack and release have their skew centre at their default, 10 and 120. Since a nonzero
        // centre is accepted only for Hertz and Milliseconds, this also narrows down their kind.
        EXPECT_EQ (dyn[3].skewCentre, 10.0f);
        EXPECT_EQ (dyn[4].skewCentre, 120.0f);
    }
}

TEST (ChainOrderText, ParseCases)
{
    // Parsing trims blanks round each name, drops unknown names, keeps the first of repeated ones
    // and puts the amp in front if the text lacks it. Names are case-sensitive, so AMP,Delay
    // leaves just the added amp. In the case with the tab and newline, oct is dropped because that
    // entry's id is octave. The roruz id is accepted although its entry is marked as outside the
    // chain.
    struct Case
    {
        const char* text;
        ChainOrder expected;
    };

    const Case cases[] = {
        { "",                    { -1 } },
        { ",,,",                 { -1 } },
        { "foo,bar",             { -1 } },
        { "amp,delay,reverb",    { -1, 16, 17 } },
        { "delay,reverb",        { -1, 16, 17 } },
        { "od, amp ,delay",      { 2, -1, 16 } },
        { "amp,delay,amp,delay", { -1, 16 } },
        { "AMP,Delay",           { -1 } },
        { "roruz,amp",           { 23, -1 } },
        { "comp,,\tpeq\n,oct",   { -1, 0, 10 } },
        { "amp,",                { -1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseChainOrder (c.text), c.expected) << "text: " << c.text;
}

TEST (ChainOrderText, FormatAndRoundTrip)
{
    // Formatting writes just the indices it is given: an empty order gives empty text, without the
    // amp that parsing would add.
    EXPECT_EQ (formatChainOrder ({ -1, 16, 17 }), "amp,delay,reverb");
    EXPECT_EQ (formatChainOrder ({}), "");
    EXPECT_EQ (formatChainOrder ({ 23, -1, 6 }), "roruz,amp,octave");

    juce::StringArray allIds;
    for (const auto& e : getEffectCatalogue())
        allIds.add (e.id);

    const char* const texts[] = { "", "delay,reverb", "od, amp ,delay", "amp,delay,amp,delay", "AMP,Delay",
                                  "roruz,amp", " , ,x,peq,peq , amp", "lofi,glitch,freeze,ring,crush" };

    auto check = [] (const juce::String& text)
    {
        // The input text need not come back unchanged, since parsing tidies it: delay,reverb
        // becomes amp,delay,reverb. What must hold is that the formatted text parses to the same
        // order and formats to itself again.
        const auto order = parseChainOrder (text);
        const auto formatted = formatChainOrder (order);
        EXPECT_EQ (parseChainOrder (formatted), order) << text;
        EXPECT_EQ (formatChainOrder (parseChainOrder (formatted)), formatted) << text;
    };

    for (auto* t : texts)
        check (t);

    // The id list is built from the catalogue, so new entries join this round trip by themselves.
    // The 25 expected below is 24 entries plus the amp placed first.
    check (allIds.joinIntoString (","));
    check ("amp," + allIds.joinIntoString (","));

    const auto everything = parseChainOrder (allIds.joinIntoString (","));
    EXPECT_EQ (everything.size(), 25u);
    EXPECT_EQ (everything.front(), -1);
}

TEST (EffectCatalogue, Lookups)
{
    // The match is exact: no shortened ids, no other case, no trimming. A name cut out of a longer
    // text therefore has to be trimmed before it is looked up here.
    EXPECT_EQ (findEffectIndex ("peq"), 10);
    EXPECT_EQ (findEffectIndex ("octave"), 6);
    EXPECT_EQ (findEffectIndex ("oct"), -1);
    EXPECT_EQ (findEffectIndex (""), -1);
    EXPECT_EQ (findEffectIndex ("Comp"), -1);
    EXPECT_EQ (findEffectIndex ("comp "), -1);
    EXPECT_EQ (findEffectIndex ("roruz"), 23);

    const char* const names[] = { "Dynamics", "Drive", "Filter", "Pitch", "EQ", "Modulation",
                                  "Delay", "Reverb", "Experimental", "Tools" };
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ (categoryName (i), names[i]);

    // An index outside 0 to 9 must give an empty text and not a null pointer, which EXPECT_STREQ
    // would tell apart.
    for (int bad : { 10, -1, 1000, std::numeric_limits<int>::min() })
        EXPECT_STREQ (categoryName (bad), "") << bad;
}

// The catalogue is built by whichever thread calls first. The "threadsafe" death-test
// style runs the statement in a freshly started copy of this program, where nothing
// has built the catalogue yet, so the two threads below really are the first callers.
[[noreturn]] void raceTwoFirstCallers()
{
    // Works as a starting gate: each thread adds one and spins until both have arrived, so the two
    // catalogue calls begin nearly together.
    std::atomic<int> ready { 0 };
    const std::vector<EffectInfo>* seen[2] = { nullptr, nullptr };

    auto caller = [&] (int slot)
    {
        ++ready;
        while (ready.load() < 2) {}
        seen[slot] = &getEffectCatalogue();
    };

    std::thread a (caller, 0);
    std::thread b (caller, 1);
    a.join();
    b.join();

    // The null test comes first because later terms dereference the pointer. The size is compared
    // with a freshly built catalogue and entry 10 must have its 73 controls, so a half-built
    // vector fails as well as a second copy.
    const bool same = seen[0] != nullptr && seen[0] == seen[1] && seen[0] == &getEffectCatalogue()
                       && seen[0]->size() == buildEffectCatalogue().size()
                       && (*seen[0])[10].params.size() == 73;
    // The result leaves through the exit code, since the parent process does not share this
    // memory. _Exit ends the process at once, without destructors or exit handlers.
    std::_Exit (same ? 0 : 1);
}

TEST (EffectCatalogueDeathTest, ConcurrentFirstCallersShareOneCatalogue)
{
    // The style has to be set before the statement below, as it decides how the child process is
    // started. The child returns exit code 0 when both threads saw one complete catalogue.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (raceTwoFirstCallers(), ::testing::ExitedWithCode (0), "");
}

TEST (EffectCatalogueTest, TailsAndLatenciesAreWrittenWithTheirEntries)
{
    // Delay and reverb ring out after switch-off; the freeze holds a drone the host must keep;
    // the transpose and the gate add latency, from their shift and their lookahead.
    const std::map<std::string, EffectTail> tails { { "delay", EffectTail::RingsOut },
                                                    { "reverb", EffectTail::RingsOut },
                                                    { "freeze", EffectTail::Holds } };
    // Each value pairs the function that computes the latency with the id of the control it
    // depends on; entries not listed must have a null function.
    const std::map<std::string, std::pair<LatencyFunction, std::string>> latencies {
        { "transpose", { zarnel::Transpose::latencySamples, "transposeShift" } },
        { "roruz", { zarnel::Roruz::lookaheadSamples, "roruzLook" } }
    };

    for (const auto& e : getEffectCatalogue())
    {
        const auto tail = tails.find (e.id);
        EXPECT_EQ (e.tail, tail == tails.end() ? EffectTail::Short : tail->second) << e.id;

        const auto latency = latencies.find (e.id);
        if (latency == latencies.end())
        {
            EXPECT_EQ (e.latencySamples, nullptr) << e.id;
        }
        else
        {
            EXPECT_EQ (e.latencySamples, latency->second.first) << e.id;
            EXPECT_EQ (std::string (e.latencyParamId), latency->second.second) << e.id;
        }

        // The engine's unit rings out exactly when its entry says so.
        const auto unit = createUnit (e.id);
        ASSERT_NE (unit, nullptr) << e.id;
        // The freeze entry holds and does not ring out, so its unit must report no tail even
        // though the entry is not Short. The null check comes first because the unit is
        // dereferenced here.
        EXPECT_EQ (unit->hasTail(), e.tail == EffectTail::RingsOut) << e.id;
    }
}

} // namespace
