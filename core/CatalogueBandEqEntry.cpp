/*
 * Adds a seven-band equaliser's entry to the effect catalogue and supplies the choice lists for
 * band type and slope. Two constant tables, indexed by band, give the texts and the defaults, and
 * appendBandEqEntry turns them into one flat parameter list. That list is grouped by kind: main
 * controls, output level, slopes, dynamics, then two global settings.
 */
#include "CatalogueEntries.h"

#include "dsp/Farnish.h"

namespace zarnel::fx
{

const juce::StringArray& bandTypeChoices()
{
    // A type is stored as its position in this list, so the order matters: bandDefaults uses 4 for
    // "High Pass" and 3 for "Low Pass", and the default Q is looked up with the same number.
    static const juce::StringArray choices { "Peak", "Low Shelf", "High Shelf", "Low Pass",
                                             "High Pass", "Notch", "Band Pass", "Off" };
    return choices;
}

const juce::StringArray& bandSlopeChoices()
{
    static const juce::StringArray choices { "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" };
    return choices;
}

namespace
{
    // Both tables need one row per band. Raising this count alone still compiles, but leaves null
    // texts and zero defaults in the added rows.
    constexpr int numBands = 7;

    // Ids and names of one band's controls; the texts must outlive the catalogue,
    // so they are literals.
    struct BandTexts
    {
        // Rows are filled by position and every member has the same type, so a member moved here
        // without moving its macro line would compile and swap texts.
        const char* typeId;    const char* typeName;
        const char* freqId;    const char* freqName;
        const char* gainId;    const char* gainName;
        const char* qId;       const char* qName;
        const char* slopeId;   const char* slopeName;
        const char* dynId;     const char* dynName;
        const char* threshId;  const char* threshName;
        const char* rangeId;   const char* rangeName;
        const char* attackId;  const char* attackName;
        const char* releaseId; const char* releaseName;
    };

   // The argument is turned into text and joined with its neighbours: 3 gives "peq3Freq" and "PEQ
   // 3 Freq". It must be a literal digit, since a loop variable would give its own name.
   #define ZARNEL_PEQ_BAND_TEXTS(n) \
    { "peq" #n "Type",    "PEQ " #n " Type",      \
      "peq" #n "Freq",    "PEQ " #n " Freq",      \
      "peq" #n "Gain",    "PEQ " #n " Gain",      \
      "peq" #n "Q",       "PEQ " #n " Q",         \
      "peq" #n "Slope",   "PEQ " #n " Slope",     \
      "peq" #n "Dyn",     "PEQ " #n " Dynamic",   \
      "peq" #n "Thresh",  "PEQ " #n " Threshold", \
      "peq" #n "Range",   "PEQ " #n " Range",     \
      "peq" #n "Attack",  "PEQ " #n " Attack",    \
      "peq" #n "Release", "PEQ " #n " Release" }

    // Rows start at 0 while ids start at 1, so band index 4 is "peq5Freq", with a default of 2300
    // Hz from the table below.
    constexpr BandTexts bandTexts[numBands] = {
        ZARNEL_PEQ_BAND_TEXTS (1), ZARNEL_PEQ_BAND_TEXTS (2), ZARNEL_PEQ_BAND_TEXTS (3),
        ZARNEL_PEQ_BAND_TEXTS (4), ZARNEL_PEQ_BAND_TEXTS (5), ZARNEL_PEQ_BAND_TEXTS (6),
        ZARNEL_PEQ_BAND_TEXTS (7)
    };

   #undef ZARNEL_PEQ_BAND_TEXTS

    // Default type and frequency of each band: a high pass, a low shelf, three
    // peaks, a high shelf and a low pass.
    struct BandDefaults
    {
        int type;
        float freqHz;
    };

    constexpr BandDefaults bandDefaults[numBands] = {
        { 4, 40.0f }, { 1, 120.0f }, { 0, 400.0f }, { 0, 1000.0f },
        { 0, 2300.0f }, { 2, 6000.0f }, { 3, 16000.0f }
    };
}

void appendBandEqEntry (std::vector<EffectInfo>& catalogue)
{
    std::vector<ParamSpec> params;
    // 7 x 4 main controls, 1 level, 7 slopes, 7 x 5 dynamic controls and 2 global settings make
    // 73. Update it when adding a parameter, to avoid a reallocation.
    params.reserve (73);

    // Type, frequency, gain and Q of each band.
    for (int b = 0; b < numBands; ++b)
    {
        const auto& t = bandTexts[b];
        const auto& d = bandDefaults[b];

        params.push_back (choiceParam (t.typeId, t.typeName, "Type", bandTypeChoices(), d.type));
        params.push_back (hertzParam (t.freqId, t.freqName, "Freq", 20.0f, 20000.0f, 1000.0f, d.freqHz));
        params.push_back (decibelParam (t.gainId, t.gainName, "Gain", -24.0f, 24.0f, 0.0f));
        // The default Q depends on the band's default type and is passed as a normalised value,
        // not as the Q itself.
        params.push_back (plainParam (t.qId, t.qName, "Q", zarnel::Farnish::defaultQNormalised (d.type)));
    }

    params.push_back (decibelParam ("peqLevel", "PEQ Level", "Output", -12.0f, 12.0f, 0.0f));

    // The slopes take positions 29 to 35, after the level at 28, and not beside their bands. Each
    // starts at choice 0, "12 dB/oct".
    for (int b = 0; b < numBands; ++b)
        params.push_back (choiceParam (bandTexts[b].slopeId, bandTexts[b].slopeName, "Slope", bandSlopeChoices(), 0));

    // The dynamic part of each band.
    for (int b = 0; b < numBands; ++b)
    {
        const auto& t = bandTexts[b];

        // Band index b starts its five dynamic controls at position 36 + 5b, so index 2 starts at
        // 46. They are off by default, though threshold and range already hold usable values.
        params.push_back (toggleParam (t.dynId, t.dynName, "Dynamic", false));
        params.push_back (decibelParam (t.threshId, t.threshName, "Threshold", -60.0f, 0.0f, -30.0f));
        params.push_back (decibelParam (t.rangeId, t.rangeName, "Range", -24.0f, 24.0f, -6.0f));
        params.push_back (millisecondsParam (t.attackId, t.attackName, "Attack", 0.5f, 200.0f, 10.0f, 10.0f));
        params.push_back (millisecondsParam (t.releaseId, t.releaseName, "Release", 10.0f, 1000.0f, 120.0f, 120.0f));
    }

    params.push_back (choiceParam ("peqChan", "PEQ Channels", "Channels", juce::StringArray { "Stereo", "Mid", "Side" }, 0));
    params.push_back (toggleParam ("peqAutoGain", "PEQ Auto Gain", "Auto Gain", false));

    // The list is moved into the entry, so params must not be used after this call. "peqOn" is
    // passed separately and is not among the 73 parameters.
    catalogue.push_back (makeEntry (
        "peq", "Nolvane", "3EQ", EffectCategory::EQ,
        "Best for low, mid, and high on a board  -  sweep frequency, gain, and bandwidth from knobs.",
        false, "peqOn",
        std::move (params)));
}

} // namespace zarnel::fx
