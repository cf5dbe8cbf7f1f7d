/*
 * Puts the effect list together once and translates a playing order between comma-separated ids
 * and indices into that list. Parsing and formatting use the same shared vector, so an index means
 * the same effect in both. The note-length tables supply texts while the list is still being
 * built, so the functions that read them must not call getEffectCatalogue.
 */
#include "EffectCatalogue.h"

#include "CatalogueEntries.h"

namespace zarnel::fx
{

// The row number is the control's value: 5 is "1/8 D", 0.75 beats, or 375 ms at 120 beats per
// minute. Moving a row changes what an index selects.
const NoteLength delayDivisions[8] = {
    { "1/2",   2.0 },
    { "1/4",   1.0 },
    { "1/4 D", 1.5 },
    { "1/4 T", 2.0 / 3.0 },
    { "1/8",   0.5 },
    { "1/8 D", 0.75 },
    { "1/8 T", 1.0 / 3.0 },
    { "1/16",  0.25 },
};

const NoteLength glitchSteps[4] = {
    { "1/4",  1.0 },
    { "1/8",  0.5 },
    { "1/16", 0.25 },
    { "1/32", 0.125 },
};

namespace
{
    template <size_t N>
    juce::StringArray namesOf (const NoteLength (&table)[N])
    {
        juce::StringArray names;

        for (const auto& row : table)
            names.add (row.text);

        return names;
    }

    constexpr const char* ampToken = "amp";
}

juce::StringArray delayDivisionNames()
{
    return namesOf (delayDivisions);
}

juce::StringArray glitchStepNames()
{
    return namesOf (glitchSteps);
}

std::vector<EffectInfo> buildEffectCatalogue()
{
    std::vector<EffectInfo> catalogue;

    // Each call appends, so this order alone produces the indices 0 to 9, then 10, then 11 to 23.
    appendDynamicsEntries (catalogue);
    appendBandEqEntry (catalogue);
    appendModulationEntries (catalogue);
    return catalogue;
}

const std::vector<EffectInfo>& getEffectCatalogue()
{
    // A local static is initialised once, even when several threads arrive together.
    static const std::vector<EffectInfo> catalogue = buildEffectCatalogue();
    return catalogue;
}

int findEffectIndex (const juce::String& id)
{
    const auto& catalogue = getEffectCatalogue();

    for (size_t i = 0; i < catalogue.size(); ++i)
        if (id == catalogue[i].id)
            return (int) i;

    return -1;
}

const char* categoryName (int category)
{
    switch (category)
    {
        case (int) EffectCategory::Dynamics:     return "Dynamics";
        case (int) EffectCategory::Drive:        return "Drive";
        case (int) EffectCategory::Filter:       return "Filter";
        case (int) EffectCategory::Pitch:        return "Pitch";
        case (int) EffectCategory::EQ:           return "EQ";
        case (int) EffectCategory::Modulation:   return "Modulation";
        case (int) EffectCategory::Delay:        return "Delay";
        case (int) EffectCategory::Reverb:       return "Reverb";
        case (int) EffectCategory::Experimental: return "Experimental";
        case (int) EffectCategory::Tools:        return "Tools";
        default:                                 return "";
    }
}

// For example, "comp, amp, od, comp" gives 0, -1, 2, and "od" alone gives -1, 2. An empty text
// gives just the amp.
ChainOrder parseChainOrder (const juce::String& text)
{
    ChainOrder order;
    bool haveAmp = false;
    std::vector<bool> seen (getEffectCatalogue().size(), false);

    // No quote characters: every comma splits, and an empty text gives no token.
    for (auto token : juce::StringArray::fromTokens (text, ",", ""))
    {
        token = token.trim();

        if (token == ampToken)
        {
            if (! haveAmp)
            {
                order.push_back (-1);
                haveAmp = true;
            }

            continue;
        }

        const auto index = findEffectIndex (token);

        if (index >= 0 && ! seen[(size_t) index])
        {
            order.push_back (index);
            seen[(size_t) index] = true;
        }
    }

    if (! haveAmp)
        order.insert (order.begin(), -1);

    return order;
}

// The order -1, 0, 2 becomes "amp,comp,od", which parses back to the same order.
juce::String formatChainOrder (const ChainOrder& order)
{
    const auto& catalogue = getEffectCatalogue();
    juce::StringArray tokens;

    for (auto index : order)
    {
        if (index == -1)
            tokens.add (ampToken);
        else if (index >= 0 && (size_t) index < catalogue.size())
            tokens.add (catalogue[(size_t) index].id);
        else
            jassertfalse; // not a chain entry: left out rather than read out of range
    }

    return tokens.joinIntoString (",");
}

} // namespace zarnel::fx
