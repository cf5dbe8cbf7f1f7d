/*
 * Pins fixed tables and one parser to written-out expected values: interface colours, the texts
 * and order of choice lists, and the reading of a pedal position from a drag description. Each
 * test loops over rows that pair an input or actual value with the expected one, so a changed
 * colour, entry or parsing rule shows up as a failing row.
 */
#include "core/StaticTables.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

// Keeps the order of the list, which counts in the comparison: two StringArrays are equal only
// when they hold the same strings, case included, at the same positions.
juce::StringArray texts (std::initializer_list<const char*> list)
{
    juce::StringArray a;
    for (auto* t : list)
        a.add (t);
    return a;
}

TEST (StaticTables, PaletteAndDisplayColours)
{
    using namespace zarnel::ui;

    struct Case
    {
        juce::Colour colour;
        juce::uint32 argb;
    };

    const Case cases[] = {
        { Palette::background,     0xff111317 },
        { Palette::backgroundDeep, 0xff0a0b0d },
        { Palette::panel,          0xff1a1d22 },
        { Palette::outline,        0xff2a2f37 },
        { Palette::control,        0xff23272e },
        { Palette::controlRaised,  0xff353b45 },
        { Palette::accent,         0xffe3a65a },
        { Palette::accentDim,      0xffa27a47 },
        { Palette::text,           0xffe9ebee },
        { Palette::textDim,        0xff8a919b },
        { Palette::danger,         0xffe0564a },
        { LcdColours::glass,       0xff121410 },
        { LcdColours::dot,         0xffc5d0bc },
        { RoruzColours::key,       0xff5aa0c8 },
        { RoruzColours::open,      0xff62d36f },
    };

    // The failure message prints the expected value in hex, so it can be matched to its row;
    // 0xff111317 is alpha ff, red 11, green 13 and blue 17.
    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << std::hex << c.argb;
}

TEST (StaticTables, ChoiceLists)
{
    struct Case
    {
        // A reference, so the row compares the shared list itself and not a copy.
        const juce::StringArray& list;
        juce::StringArray expected;
    };

    const Case cases[] = {
        { zarnel::micTypeChoices,              texts ({ "Dynamic", "Ribbon", "Condenser" }) },
        { zarnel::cabSourceChoices,            texts ({ "Off", "Designer", "User IR" }) },
        { zarnel::filterTypeChoices,           texts ({ "Low Pass", "Band Pass", "High Pass" }) },
        { zarnel::filterPositionChoices,       texts ({ "Pre Amp", "Post Amp" }) },
        { zarnel::lfoShapeChoices,             texts ({ "Sine", "Triangle", "Saw", "Square", "S&H" }) },
        { zarnel::metronomeSoundChoices,       texts ({ "Beep", "Wood", "Tick" }) },
        { zarnel::metronomeSubdivisionChoices, texts ({ "Off", "8ths", "Triplets", "16ths" }) },
        { zarnel::modSourceChoices,            texts ({ "Off", "LFO 1", "LFO 2", "Envelope" }) },
        { zarnel::qualityChoices,              texts ({ "1x Eco", "2x", "4x HQ" }) },
        { zarnel::ampVoiceChoices,             texts ({ "Clean", "Crunch", "Lead", "Metal" }) },
        { zarnel::fx::wahModeChoices,          texts ({ "Manual", "Auto", "LFO" }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.list, c.expected) << c.expected.joinIntoString ("|");
}

TEST (StaticTables, PedalDragDescriptions)
{
    EXPECT_EQ (zarnel::ui::pedalDragPrefix, "pedal:");

    struct Case
    {
        const char* description;
        int position;
    };

    // The prefix has to match exactly and from the first character, at least one digit has to
    // follow it, and text after the digits is ignored, as in 12x. The rows that break these rules
    // give -1. 99999999999 does not fit a 32-bit int; cut to 32 bits it would become 1215752191
    // and pass for a position.
    const Case cases[] = {
        { "pedal:3",     3 },
        { "pedal:0",     0 },
        { "pedal:17",    17 },
        { "pedal:12x",   12 },
        { "pedals:3",    -1 },
        { "Pedal:3",     -1 },
        { " pedal:3",    -1 },
        { "pedal:",      -1 },
        { "pedal:-2",    -1 },
        { "pedal:abc",   -1 },
        { "",            -1 },
        { "pedal:99999999999", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zarnel::ui::parsePedalDragDescription (c.description), c.position) << c.description;

    // A description built the way a tile builds it reads back its position.
    EXPECT_EQ (zarnel::ui::parsePedalDragDescription (zarnel::ui::pedalDragPrefix + juce::String (31)), 31);
}

} // namespace
