// Tone presets of the band equaliser's parameters: what each preset writes into the tree.

#include "views/pedals/FilterPresets.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/UiTestSupport.h"

#include <climits>
#include <cmath>
#include <vector>

namespace
{
using zarnel::test::ProductProcessor;
using zarnel::ui::farnishPresetKind;
using zarnel::ui::nolvanePresetKind;

enum Type { Peak = 0, LowShelf = 1, HighShelf = 2, LowPass = 3, HighPass = 4 };

// One band as the tests describe it, filled by position, so the field order matters to every table
// below. The q is the filter's real Q; qControl turns it into the control value that the tree
// holds.
struct Band
{
    int type;
    float freq, gain, q;
};

/** The 0..1 Q control of a band type, worked out from the Q. */
float qControl (int type, float q)
{
    // The same 0..1 control covers a different Q range for each group of types: 0.5 to 2 for
    // shelves, 0.3 to 2 for passes, 0.2 to 10 for the rest. A Q of 0.7 is therefore 0.2 / 1.5 =
    // 0.133 on a shelf but 0.5 / 9.8 = 0.051 on a peak, so a wrong type here also gives a wrong
    // expected Q.
    switch (type)
    {
        case LowShelf: case HighShelf: return (q - 0.5f) / 1.5f;
        case LowPass: case HighPass:   return (q - 0.3f) / 1.7f;
        default:                       return (q - 0.2f) / 9.8f;
    }
}

// Band n sits at index n - 1. The screen's presets start from these bands, and a reset must give
// them for either family.
const std::vector<Band> flatBands {
    { HighPass, 40, 0, 0.707f }, { LowShelf, 120, 0, 1 }, { Peak, 400, 0, 1 }, { Peak, 1000, 0, 1 },
    { Peak, 2300, 0, 1 }, { HighShelf, 6000, 0, 1 }, { LowPass, 16000, 0, 0.707f },
};

// What the tree should hold after a preset. The bands vector needs seven entries, because
// expectBands indexes all seven without asking for the size.
struct Expected
{
    juce::String name;
    std::vector<Band> bands;
    float level;
};

/** The pedal's presets: bands 2, 4, 6 shaped, bands 1, 3, 5, 7 idle peaks. */
std::vector<Expected> pedalExpectations()
{
    struct Row { const char* name; Band low, mid, high; float level; };
    // The row order is the preset id: row i is applied as id i + 1. "Telephone" is therefore 8,
    // which other tests use as a bare number.
    const Row rows[] = {
        { "Flat",      { LowShelf, 120, 0, 0.7f },   { Peak, 1000, 0, 1.0f },  { HighShelf, 6000, 0, 0.7f }, 0 },
        { "Warm",      { LowShelf, 150, 4, 0.7f },   { Peak, 400, 1, 0.8f },   { HighShelf, 5000, -2, 0.7f }, 0 },
        { "Bright",    { LowShelf, 100, -2, 0.7f },  { Peak, 3000, 3, 1.0f },  { HighShelf, 6000, 5, 0.7f }, 0 },
        { "Scoop",     { LowShelf, 120, 3, 0.7f },   { Peak, 800, -6, 1.2f },  { HighShelf, 5000, 3, 0.7f }, 0 },
        { "Mid Boost", { LowShelf, 120, 0, 0.7f },   { Peak, 1200, 5, 1.4f },  { HighShelf, 6000, 0, 0.7f }, 0 },
        { "Bass",      { LowShelf, 90, 6, 0.7f },    { Peak, 400, -2, 0.8f },  { HighShelf, 4000, -1, 0.7f }, 0 },
        { "Radio",     { LowShelf, 180, -10, 0.8f }, { Peak, 1400, 4, 1.2f },  { HighShelf, 3500, -10, 0.8f }, 3 },
        { "Telephone", { LowShelf, 400, -16, 0.8f }, { Peak, 1600, 5, 1.6f },  { HighShelf, 2800, -14, 0.8f }, 4 },
    };

    std::vector<Expected> out;
    // The idle bands sit at the frequencies of flat bands 1, 3, 5 and 7, but as peaks with gain 0
    // and Q 1. That differs from flatBands at both ends, where it has a high pass and a low pass.
    for (const auto& r : rows)
        out.push_back ({ r.name,
                         { { Peak, 40, 0, 1 }, r.low, { Peak, 400, 0, 1 }, r.mid, { Peak, 2300, 0, 1 }, r.high, { Peak, 16000, 0, 1 } },
                         r.level });
    return out;
}

/** The screen's presets: the flat bands with the changes each one lists. */
std::vector<Expected> screenExpectations()
{
    // Copies the flat bands and overwrites the listed fields, with bands numbered from 1. The type
    // in a change is not copied, so the leading 0 has no effect and the band keeps its flat type.
    // In "Smile", band 2 becomes 120 Hz, gain 3, Q 0.7, and band 4 becomes 800 Hz, gain -4, Q 1.
    const auto with = [] (std::initializer_list<std::pair<int, Band>> changes)
    {
        auto bands = flatBands;
        for (const auto& [n, b] : changes)
        {
            auto& band = bands[(size_t) n - 1];
            if (b.freq > 0) band.freq = b.freq;
            // Zero can mean "unchanged" for a frequency or a Q, but it is a real gain, so the gain
            // has its own marker, 99.
            if (b.gain != 99) band.gain = b.gain;
            if (b.q > 0) band.q = b.q;
        }
        return bands;
    };
    // Names for the two markers. The lambda above tests for the literals 0 and 99, so both places
    // must change together.
    constexpr float same = 0, noGain = 99;

    // The position gives the id here too, from 1 to 13. "Megaphone" is id 13 and index 12, and
    // later tests rely on both numbers.
    return {
        { "Flat", flatBands, 0 },
        { "Low Cut", with ({ { 1, { 0, 100, noGain, 0.7f } } }), 0 },
        { "High Cut", with ({ { 7, { 0, 8000, noGain, 0.7f } } }), 0 },
        { "Smile", with ({ { 2, { 0, same, 3, 0.7f } }, { 4, { 0, 800, -4, same } }, { 6, { 0, same, 3, 0.7f } } }), 0 },
        { "Presence", with ({ { 5, { 0, 3200, 4, 1.2f } } }), 0 },
        { "Mud Cut", with ({ { 3, { 0, 250, -5, 1.2f } } }), 0 },
        { "Vocal", with ({ { 1, { 0, 80, noGain, 0.7f } }, { 3, { 0, 300, -2, same } }, { 5, { 0, 2500, 3, 1.1f } }, { 6, { 0, 8000, 2, 0.7f } } }), 0 },
        { "Acoustic", with ({ { 1, { 0, 80, noGain, 0.7f } }, { 2, { 0, 150, 2, 0.7f } }, { 3, { 0, same, -2, same } },
                              { 5, { 0, 2000, 2, same } }, { 6, { 0, 8000, 3, 0.7f } } }), 0 },
        { "Radio", with ({ { 1, { 0, 250, noGain, 0.7f } }, { 4, { 0, 1200, 4, 1.4f } }, { 7, { 0, 3800, noGain, 0.7f } } }), 2 },
        { "Telephone", with ({ { 1, { 0, 450, noGain, 0.8f } }, { 4, { 0, 1500, 6, 2.0f } }, { 7, { 0, 2800, noGain, 0.8f } } }), 3 },
        { "Lo-Fi", with ({ { 1, { 0, 120, noGain, 0.7f } }, { 2, { 0, 200, -2, 0.7f } }, { 5, { 0, 3500, -3, same } },
                           { 6, { 0, 7000, -4, 0.7f } }, { 7, { 0, 10000, noGain, 0.7f } } }), 0 },
        { "Air", with ({ { 5, { 0, 5000, 2, 0.8f } }, { 6, { 0, 10000, 6, 0.7f } } }), 0 },
        { "Megaphone", with ({ { 1, { 0, 500, noGain, 0.8f } }, { 4, { 0, 1800, 8, 2.2f } }, { 7, { 0, 4000, noGain, 0.8f } } }), 2 },
    };
}

// The test framework builds a new fixture for each test, so no test starts with parameters that
// another has changed. Within one test, every step works on the same processor.
class FilterPresetsTest : public ::testing::Test
{
protected:
    juce::AudioProcessorValueTreeState& tree() { return product.state(); }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = tree().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Parameters store normalised values; converting them back lets the tables use plain units
    // such as Hz.
    float value (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }

    /** A tolerance of one step of the parameter's range (or a hair for continuous ones). */
    float step (const juce::String& id)
    {
        // An interval of 0 means a continuous range, and then the second term decides: a span of
        // 10 gives a tolerance of 0.001.
        const auto& range = param (id).getNormalisableRange();
        return juce::jmax (range.interval, 1.0e-4f * (range.end - range.start));
    }

    void expectValue (const juce::String& id, float expected, const juce::String& context)
    {
        EXPECT_NEAR (value (id), expected, step (id)) << id << " in " << context;
    }

    void expectBands (const Expected& e)
    {
        // Parameter ids count bands from 1 and the vector from 0. All seven bands are compared,
        // including those a preset leaves flat, so a change that spills into a neighbour is looked
        // for too.
        for (int n = 1; n <= 7; ++n)
        {
            const auto& b = e.bands[(size_t) n - 1];
            const juce::String p = "peq" + juce::String (n);
            expectValue (p + "Type", (float) b.type, e.name);
            expectValue (p + "Freq", b.freq, e.name);
            expectValue (p + "Gain", b.gain, e.name);
            // Unlike frequency and gain, Q is compared as its 0..1 control value, which depends on
            // the band's type.
            expectValue (p + "Q", qControl (b.type, b.q), e.name);
            expectValue (p + "Slope", 0, e.name);
        }
        expectValue ("peqLevel", e.level, e.name);
    }

    /** Every band's dynamic section away from its defaults, and slopes at the steepest. */
    void disturbDynamics()
    {
        // Each value differs from the one expectDynamicsAtDefaults or expectBands looks for, such
        // as a threshold of -50 against -30. Without this, a preset that never wrote these
        // parameters would find them at their defaults anyway.
        for (int n = 1; n <= 7; ++n)
        {
            const juce::String p = "peq" + juce::String (n);
            zarnel::test::setParameter (*product.processor, p + "Dyn", 1);
            zarnel::test::setParameter (*product.processor, p + "Thresh", -50);
            zarnel::test::setParameter (*product.processor, p + "Range", 12);
            zarnel::test::setParameter (*product.processor, p + "Attack", 150);
            zarnel::test::setParameter (*product.processor, p + "Release", 900);
            zarnel::test::setParameter (*product.processor, p + "Slope", 3);
        }
    }

    void expectDynamicsAtDefaults (const juce::String& context)
    {
        for (int n = 1; n <= 7; ++n)
        {
            const juce::String p = "peq" + juce::String (n);
            expectValue (p + "Dyn", 0, context);
            expectValue (p + "Thresh", -30, context);
            expectValue (p + "Range", -6, context);
            expectValue (p + "Attack", 10, context);
            expectValue (p + "Release", 120, context);
        }
    }

    std::vector<float> allValues()
    {
        // Normalised values in the processor's parameter order. Comparing two such lists for
        // equality covers every parameter, not just those of the bands.
        std::vector<float> values;
        for (auto* p : product.processor->getParameters())
            values.push_back (p->getValue());
        return values;
    }

    ProductProcessor product { "eq3" };
};

TEST_F (FilterPresetsTest, EveryPresetOfBothFamiliesIsWrittenIntoTheTree)
{
    const std::pair<int, std::vector<Expected>> families[] = { { nolvanePresetKind, pedalExpectations() },
                                                               { farnishPresetKind, screenExpectations() } };
    for (const auto& [kind, presets] : families)
    {
        // Stops the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ (zarnel::ui::filterPresetNames (kind).size(), (int) presets.size());
        for (size_t i = 0; i < presets.size(); ++i)
        {
            // Repeated before each preset, because the one before has just put these values back.
            disturbDynamics();
            zarnel::ui::applyFilterPreset (tree(), kind, (int) i + 1);
            expectBands (presets[i]);
            expectDynamicsAtDefaults (presets[i].name);
            EXPECT_EQ (zarnel::ui::filterPresetNames (kind)[(int) i], presets[i].name);
        }
    }
}

TEST_F (FilterPresetsTest, PedalFlatAfterTelephoneLeavesIdlePeaksAndUnityLevel)
{
    zarnel::ui::applyFilterPreset (tree(), nolvanePresetKind, 8);
    // Confirms that the level has left 0, so that the later check for 0 depends on what "Flat"
    // writes.
    expectValue ("peqLevel", 4, "Telephone");
    zarnel::ui::applyFilterPreset (tree(), nolvanePresetKind, 1);
    expectBands (pedalExpectations()[0]);
}

TEST_F (FilterPresetsTest, ResetWritesTheFlatBandsForEitherFamily)
{
    for (int kind : { nolvanePresetKind, farnishPresetKind })
    {
        // The last preset of each family, "Telephone" or "Megaphone", moves both the bands and the
        // level away from flat before the reset.
        zarnel::ui::applyFilterPreset (tree(), kind, kind == nolvanePresetKind ? 8 : 13);
        disturbDynamics();
        zarnel::ui::resetFilterBands (tree(), kind);
        expectBands ({ "reset", flatBands, 0 });
        expectDynamicsAtDefaults ("reset");
    }
    // The reset pedal has its 40 Hz high pass and 16 kHz low pass back, unlike its "Flat".
    expectValue ("peq1Type", HighPass, "reset");
    expectValue ("peq7Type", LowPass, "reset");
    expectValue ("peq7Freq", 16000, "reset");
}

TEST_F (FilterPresetsTest, ResettingOneBandLeavesTheOthers)
{
    zarnel::ui::applyFilterPreset (tree(), farnishPresetKind, 13);
    const auto megaphone = screenExpectations()[12];
    // This function counts bands from 0, so 3 means band 4. Megaphone's 1800 Hz, gain 8 and Q 2.2
    // there must become 1000 Hz, 0 and 1.
    zarnel::ui::resetPeqBand (tree(), 3);

    auto expected = megaphone;
    // The other six bands and the level of 2 stay as Megaphone left them.
    expected.bands[3] = flatBands[3];
    expectBands (expected);
}

TEST_F (FilterPresetsTest, OutOfFamilyInputWritesNothing)
{
    // Starts from a shaped preset rather than the defaults, so a stray write of flat values would
    // show as well.
    zarnel::ui::applyFilterPreset (tree(), farnishPresetKind, 5);
    const auto before = allValues();

    // Ids just outside 1..8 and 1..13, two unknown families with an id that is valid elsewhere,
    // and the largest int, for which adding 1 would overflow.
    const std::pair<int, int> calls[] = { { nolvanePresetKind, 0 }, { nolvanePresetKind, 9 }, { farnishPresetKind, 14 },
                                          { farnishPresetKind, -1 }, { 0, 1 }, { 3, 1 }, { nolvanePresetKind, INT_MAX } };
    for (const auto& [kind, id] : calls)
        zarnel::ui::applyFilterPreset (tree(), kind, id);
    // Counted from 0, so -1 and 7 are the nearest values outside the seven bands.
    for (int band : { -1, 7, INT_MIN, INT_MAX })
        zarnel::ui::resetPeqBand (tree(), band);
    // This one counts from 1, so the nearest values outside are 0 and 8.
    for (int number : { 0, 8 })
        zarnel::ui::setFilterBand (tree(), number, {});

    EXPECT_EQ (allValues(), before);
}

TEST_F (FilterPresetsTest, UnknownFamilyHasNoNamesAndAnEmptyMenu)
{
    juce::ComboBox box;
    // An unknown family must still clear the menu. The leftover item shows this on the first pass;
    // later passes start with an empty box.
    box.addItem ("stale", 42);
    for (int kind : { 0, 3, -1 })
    {
        EXPECT_TRUE (zarnel::ui::filterPresetNames (kind).isEmpty());
        zarnel::ui::fillFilterPresetMenu (box, kind);
        EXPECT_EQ (box.getNumItems(), 0);
    }
}

TEST_F (FilterPresetsTest, MenuGroupsPresetsUnderHeadingsWithTheirIds)
{
    struct Case { int kind; std::vector<std::pair<juce::String, std::vector<int>>> groups; };
    const Case cases[] = {
        { nolvanePresetKind, { { "Nolvane", { 1, 2, 3, 4, 5, 6 } }, { "Character", { 7, 8 } } } },
        { farnishPresetKind, { { "Standard", { 1, 2, 3, 4, 5, 6, 7, 8 } }, { "Character", { 9, 10, 11, 12, 13 } } } },
    };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        zarnel::ui::fillFilterPresetMenu (box, c.kind);
        const auto names = zarnel::ui::filterPresetNames (c.kind);

        std::vector<std::pair<juce::String, std::vector<int>>> seen;
        // Rebuilds the groups from the flat item list: a heading opens a group, and each item with
        // an id joins the latest one. Entries with id 0 cannot be chosen and are passed over.
        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSectionHeader)
                seen.push_back ({ item.text, {} });
            else if (item.itemID != 0)
            {
                // An item ahead of the first heading would have no group to join, and calling
                // back() on an empty vector is undefined.
                ASSERT_FALSE (seen.empty());
                seen.back().second.push_back (item.itemID);
                // Ids start at 1 and names at 0, so item 7 of the pedal must read "Radio", at
                // index 6.
                EXPECT_EQ (item.text, names[item.itemID - 1]);
            }
        }
        EXPECT_EQ (seen, c.groups);
    }
}

TEST (FilterPresetsForeignTree, ATreeWithoutBandParametersIsLeftAlone)
{
    zarnel::test::TestTreeProcessor processor;
    // As text, so that a choice of one (whose normalised value is not a number) compares equal.
    const auto values = [&processor]
    {
        juce::StringArray texts;
        for (auto* p : processor.getParameters())
            texts.add (juce::String (p->getValue()));
        return texts;
    };
    const auto before = values();

    // All three calls use a valid family, preset and band, so it is the absence of the band
    // parameters that must stop the writes.
    zarnel::ui::applyFilterPreset (processor.state, zarnel::ui::nolvanePresetKind, 3);
    zarnel::ui::resetFilterBands (processor.state, zarnel::ui::farnishPresetKind);
    zarnel::ui::resetPeqBand (processor.state, 2);

    EXPECT_EQ (values(), before);
}

} // namespace
