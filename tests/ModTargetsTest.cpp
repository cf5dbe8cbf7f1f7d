/*
 * Checks the modulation target table against fixed indices, labels and parameter ids, so adding or
 * removing an entry makes a test fail. One test covers its size and the entries without an id, one
 * compares chosen rows, and one walks the whole table against the amp ids and the effect
 * catalogue. The tests share no state.
 */
#include "core/ModTargets.h"
#include "core/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

TEST (ModTargets, ShapeOfTheTable)
{
    static_assert (zarnel::numModTargets == 38);
    // The loops below index the table up to numModTargets, so its real length has to match that
    // constant.
    EXPECT_EQ (std::size (zarnel::modTargets), 38u);

    EXPECT_STREQ (zarnel::modTargets[0].label, "None");
    EXPECT_STREQ (zarnel::modTargets[15].label, "Volume");
    EXPECT_STREQ (zarnel::modTargets[37].label, "Tape Wow");

    for (int i = 0; i < zarnel::numModTargets; ++i)
    {
        const bool empty = std::string (zarnel::modTargets[i].paramId).empty();
        // Just "None" at 0 and "Volume" at 15 carry no parameter id.
        EXPECT_EQ (empty, i == 0 || i == 15) << i;
        EXPECT_STRNE (zarnel::modTargets[i].label, "") << i;
    }
}

TEST (ModTargets, LabelsThatDifferFromTheParameterNames)
{
    struct Case
    {
        int index;
        const char* label;
        const char* paramId;
    };

    const Case cases[] = {
        { 1,  "Gain",         "drive" },
        { 11, "Cab Air",      "cabBright" },
        { 12, "Delay Time",   "delayTime" },
        { 21, "Whammy Bend",  "harmBend" },
        { 22, "Octave Sub",   "octSub1" },
        { 31, "Reverb Decay", "reverbSize" },
        { 36, "Freeze Drone", "freezeLevel" },
        { 37, "Tape Wow",     "lofiWow" },
    };

    for (const auto& c : cases)
    {
        EXPECT_STREQ (zarnel::modTargets[c.index].label, c.label);
        EXPECT_STREQ (zarnel::modTargets[c.index].paramId, c.paramId);
    }
}

TEST (ModTargets, IdsAreUniqueAndNameKnownParameters)
{
    // Eleven ids, one for each of the entries 1 to 11.
    const std::set<std::string> ampIds { "drive", "boostDrive", "filterCutoff", "filterReso", "clip", "bass",
                                         "mid", "midFreq", "treble", "presence", "cabBright" };

    std::set<std::string> controlIds;
    for (const auto& e : zarnel::fx::getEffectCatalogue())
        for (const auto& p : e.params)
            controlIds.insert (p.id);

    std::set<std::string> seen;
    for (int i = 0; i < zarnel::numModTargets; ++i)
    {
        const std::string id (zarnel::modTargets[i].paramId);
        // The two empty ids would otherwise count as a repeat of each other.
        if (id.empty())
            continue;

        EXPECT_TRUE (seen.insert (id).second) << "repeated " << id;

        // Entries 1 to 11 move the amp, the rest move catalogue controls.
        if (i <= 11)
            EXPECT_EQ (ampIds.count (id), 1u) << i << " " << id;
        else
            EXPECT_EQ (controlIds.count (id), 1u) << i << " " << id;
    }

    // 38 entries less the two without an id.
    EXPECT_EQ (seen.size(), 36u);
    EXPECT_EQ (seen.count ("compAttack"), 0u);
}

} // namespace
