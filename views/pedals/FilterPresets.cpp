/*
 * Holds the tone presets as tables and turns a chosen one into writes to the "peq" parameters.
 * applyFilterPreset first assembles all seven bands in a local array, then writeBands sends them
 * through setFilterBand and adds the output level. Because every band is written each time,
 * nothing of the previous preset remains in them. A preset's id is its table position plus one,
 * and the menu, the name list and applyFilterPreset all depend on that shared order.
 */
#include "views/pedals/FilterPresets.h"

#include "dsp/Farnish.h"

#include <vector>

namespace zarnel::ui
{

namespace
{
// Sizes the band arrays and bounds the band numbers. writeBands takes its array by reference to
// this exact size, so one of another length does not compile.
constexpr int numBands = 7;

// Band types, as the choices of "peq<n>Type".
constexpr int peak = 0, lowShelf = 1, highShelf = 2, lowPass = 3, highPass = 4;

// Entry i describes band i + 1. Shelves and peaks have zero gain here, so only the two outer
// filters act on the sound, at the ends of the range.
constexpr FilterBand defaultBands[numBands] = {
    { highPass, 40.0f, 0.0f, 0.707f, 0 },
    { lowShelf, 120.0f, 0.0f, 1.0f, 0 },
    { peak, 400.0f, 0.0f, 1.0f, 0 },
    { peak, 1000.0f, 0.0f, 1.0f, 0 },
    { peak, 2300.0f, 0.0f, 1.0f, 0 },
    { highShelf, 6000.0f, 0.0f, 1.0f, 0 },
    { lowPass, 16000.0f, 0.0f, 0.707f, 0 },
};

struct PresetBand
{
    float frequency, gain, q;
};

// A pedal preset shapes bands 2, 4 and 6; the other four sit as flat peaks out of the way.
struct PedalPreset
{
    const char* name;
    const char* group;
    PresetBand low, mid, high;
    float level;
};

// Rows of one group must stay next to each other, because the menu starts a new heading whenever
// the group changes. Inserting a row shifts the ids of all rows after it.
constexpr PedalPreset pedalPresets[] = {
    { "Flat",      "Nolvane",   { 120.0f,   0.0f, 0.7f }, { 1000.0f, 0.0f, 1.0f }, { 6000.0f,   0.0f, 0.7f }, 0.0f },
    { "Warm",      "Nolvane",   { 150.0f,   4.0f, 0.7f }, { 400.0f,  1.0f, 0.8f }, { 5000.0f,  -2.0f, 0.7f }, 0.0f },
    { "Bright",    "Nolvane",   { 100.0f,  -2.0f, 0.7f }, { 3000.0f, 3.0f, 1.0f }, { 6000.0f,   5.0f, 0.7f }, 0.0f },
    { "Scoop",     "Nolvane",   { 120.0f,   3.0f, 0.7f }, { 800.0f, -6.0f, 1.2f }, { 5000.0f,   3.0f, 0.7f }, 0.0f },
    { "Mid Boost", "Nolvane",   { 120.0f,   0.0f, 0.7f }, { 1200.0f, 5.0f, 1.4f }, { 6000.0f,   0.0f, 0.7f }, 0.0f },
    { "Bass",      "Nolvane",   { 90.0f,    6.0f, 0.7f }, { 400.0f, -2.0f, 0.8f }, { 4000.0f,  -1.0f, 0.7f }, 0.0f },
    { "Radio",     "Character", { 180.0f, -10.0f, 0.8f }, { 1400.0f, 4.0f, 1.2f }, { 3500.0f, -10.0f, 0.8f }, 3.0f },
    { "Telephone", "Character", { 400.0f, -16.0f, 0.8f }, { 1600.0f, 5.0f, 1.6f }, { 2800.0f, -14.0f, 0.8f }, 4.0f },
};

// For bands 1, 3, 5 and 7, in that order.
constexpr float pedalIdleFrequencies[4] = { 40.0f, 400.0f, 2300.0f, 16000.0f };

// A screen preset changes a few fields of the default bands; the rest stays as it is.
constexpr float keep = -1.0e9f;

// Only frequency, gain and q can differ from the default band; its type and slope always stay. A
// field set to keep is left alone, which works as an exact comparison because the constant is
// never calculated with.
struct BandChange
{
    int band; // 1..7
    float frequency, gain, q;
};

struct ScreenPreset
{
    const char* name;
    const char* group;
    std::vector<BandChange> changes;
    float level;
};

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<ScreenPreset>& screenPresets()
{
    static const std::vector<ScreenPreset> presets {
        { "Flat",      "Standard",  {}, 0.0f },
        { "Low Cut",   "Standard",  { { 1, 100.0f, keep, 0.7f } }, 0.0f },
        { "High Cut",  "Standard",  { { 7, 8000.0f, keep, 0.7f } }, 0.0f },
        { "Smile",     "Standard",  { { 2, keep, 3.0f, 0.7f }, { 4, 800.0f, -4.0f, keep }, { 6, keep, 3.0f, 0.7f } }, 0.0f },
        { "Presence",  "Standard",  { { 5, 3200.0f, 4.0f, 1.2f } }, 0.0f },
        { "Mud Cut",   "Standard",  { { 3, 250.0f, -5.0f, 1.2f } }, 0.0f },
        { "Vocal",     "Standard",  { { 1, 80.0f, keep, 0.7f }, { 3, 300.0f, -2.0f, keep },
                                      { 5, 2500.0f, 3.0f, 1.1f }, { 6, 8000.0f, 2.0f, 0.7f } }, 0.0f },
        { "Acoustic",  "Standard",  { { 1, 80.0f, keep, 0.7f }, { 2, 150.0f, 2.0f, 0.7f }, { 3, keep, -2.0f, keep },
                                      { 5, 2000.0f, 2.0f, keep }, { 6, 8000.0f, 3.0f, 0.7f } }, 0.0f },
        { "Radio",     "Character", { { 1, 250.0f, keep, 0.7f }, { 4, 1200.0f, 4.0f, 1.4f }, { 7, 3800.0f, keep, 0.7f } }, 2.0f },
        { "Telephone", "Character", { { 1, 450.0f, keep, 0.8f }, { 4, 1500.0f, 6.0f, 2.0f }, { 7, 2800.0f, keep, 0.8f } }, 3.0f },
        { "Lo-Fi",     "Character", { { 1, 120.0f, keep, 0.7f }, { 2, 200.0f, -2.0f, 0.7f }, { 5, 3500.0f, -3.0f, keep },
                                      { 6, 7000.0f, -4.0f, 0.7f }, { 7, 10000.0f, keep, 0.7f } }, 0.0f },
        { "Air",       "Character", { { 5, 5000.0f, 2.0f, 0.8f }, { 6, 10000.0f, 6.0f, 0.7f } }, 0.0f },
        { "Megaphone", "Character", { { 1, 500.0f, keep, 0.8f }, { 4, 1800.0f, 8.0f, 2.2f }, { 7, 4000.0f, keep, 0.8f } }, 2.0f },
    };
    return presets;
}

constexpr int numPedalPresets = (int) (sizeof (pedalPresets) / sizeof (pedalPresets[0]));

// Returning 0 for an unknown family is what protects the other functions: their loops do not run
// and every id is out of range.
int presetCount (FilterPresetKind kind)
{
    if (kind == nolvanePresetKind)
        return numPedalPresets;
    if (kind == farnishPresetKind)
        return (int) screenPresets().size();
    return 0;
}

/** Name and menu group of preset i (0-based) of a known family. */
std::pair<const char*, const char*> presetLabel (FilterPresetKind kind, int i)
{
    // The index is not checked here, so callers must keep it below presetCount(kind). Any kind
    // other than the pedal's reads the screen table.
    if (kind == nolvanePresetKind)
        return { pedalPresets[i].name, pedalPresets[i].group };
    const auto& preset = screenPresets()[(size_t) i];
    return { preset.name, preset.group };
}

// Takes a value in the parameter's own units. The host call expects 0..1, hence the conversion.
void writeValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void writeDefault (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // getDefaultValue() is already in the 0..1 range, so converting it as writeValue does would be
    // wrong.
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

void writeBands (juce::AudioProcessorValueTreeState& state, const FilterBand (&bands)[numBands], float level)
{
    for (int n = 1; n <= numBands; ++n)
        setFilterBand (state, n, bands[n - 1]);
    writeValue (state, "peqLevel", level);
}
} // namespace

// Index 3 is band 4, the 1000 Hz peak, which serves as the fallback for numbers such as 0 or 8.
FilterBand defaultFilterBand (int bandNumber)
{
    return defaultBands[bandNumber >= 1 && bandNumber <= numBands ? bandNumber - 1 : 3];
}

void fillFilterPresetMenu (juce::ComboBox& box, FilterPresetKind kind)
{
    box.clear (juce::dontSendNotification);

    juce::String group;
    for (int i = 0; i < presetCount (kind); ++i)
    {
        const auto [name, presetGroup] = presetLabel (kind, i);
        // The group is compared by its text, and the first preset always opens a heading.
        if (i == 0 || group != presetGroup)
        {
            group = presetGroup;
            box.addSectionHeading (group);
        }
        // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
        box.addItem (name, i + 1);
    }
}

juce::StringArray filterPresetNames (FilterPresetKind kind)
{
    juce::StringArray names;
    for (int i = 0; i < presetCount (kind); ++i)
        names.add (presetLabel (kind, i).first);
    return names;
}

void applyFilterPreset (juce::AudioProcessorValueTreeState& state, FilterPresetKind kind, int presetId)
{
    // This also rejects every unknown family, whose count is 0, so the else branch below can rely
    // on the screen table. Id 0, an empty selection, changes nothing.
    if (presetId < 1 || presetId > presetCount (kind))
        return;

    FilterBand bands[numBands];
    float level = 0.0f;

    if (kind == nolvanePresetKind)
    {
        const auto& preset = pedalPresets[presetId - 1];
        // Fills indices 0, 2, 4 and 6 with zero-gain peaks, replacing the default low and high
        // pass filters as well.
        for (int i = 0; i < 4; ++i)
            bands[i * 2] = { peak, pedalIdleFrequencies[i], 0.0f, 1.0f, 0 };

        // "Warm" has id 2 and so reads row 1: band 2 becomes a low shelf at 150 with gain 4, band
        // 4 a peak at 400 with gain 1, and band 6 a high shelf at 5000 with gain -2.
        const auto shaped = [] (int type, const PresetBand& b) { return FilterBand { type, b.frequency, b.gain, b.q, 0 }; };
        bands[1] = shaped (lowShelf, preset.low);
        bands[3] = shaped (peak, preset.mid);
        bands[5] = shaped (highShelf, preset.high);
        level = preset.level;
    }
    else
    {
        const auto& preset = screenPresets()[(size_t) presetId - 1];
        // Works on a copy, so the defaults stay intact for the next preset.
        for (int i = 0; i < numBands; ++i)
            bands[i] = defaultBands[i];

        // "Low Cut" moves band 1 from 40 to 100 and its q from 0.707 to 0.7, while keep leaves the
        // gain at 0. The band number is used unchecked, so table entries must stay within 1..7.
        for (const auto& change : preset.changes)
        {
            auto& band = bands[change.band - 1];
            if (change.frequency != keep) band.frequency = change.frequency;
            if (change.gain != keep)      band.gain = change.gain;
            if (change.q != keep)         band.q = change.q;
        }
        level = preset.level;
    }

    writeBands (state, bands, level);
}

void resetFilterBands (juce::AudioProcessorValueTreeState& state, FilterPresetKind)
{
    writeBands (state, defaultBands, 0.0f);
}

// Counts bands from 0, unlike setFilterBand, hence the + 1. The output level is not touched.
void resetPeqBand (juce::AudioProcessorValueTreeState& state, int bandIndex)
{
    if (bandIndex >= 0 && bandIndex < numBands)
        setFilterBand (state, bandIndex + 1, defaultBands[bandIndex]);
}

void setFilterBand (juce::AudioProcessorValueTreeState& state, int bandNumber, const FilterBand& band)
{
    if (bandNumber < 1 || bandNumber > numBands)
        return;

    // Band 3, for example, writes "peq3Type", "peq3Freq" and so on.
    const juce::String prefix = "peq" + juce::String (bandNumber);
    writeValue (state, prefix + "Type", (float) band.type);
    writeValue (state, prefix + "Freq", band.frequency);
    writeValue (state, prefix + "Gain", band.gain);
    // The same q maps to different control positions depending on the type, so the type is passed
    // along. The limit to 0..7 applies to this conversion only; the type parameter above gets the
    // value as given.
    writeValue (state, prefix + "Q", zarnel::Farnish::normalisedFromQ (juce::jlimit (0, 7, band.type), band.q));
    writeValue (state, prefix + "Slope", (float) band.slope);

    // Without this, dynamics set by hand on a band would carry over into the next preset.
    for (const char* suffix : { "Dyn", "Thresh", "Range", "Attack", "Release" })
        writeDefault (state, prefix + suffix);
}

} // namespace zarnel::ui
