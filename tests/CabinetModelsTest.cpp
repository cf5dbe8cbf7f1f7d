/*
 * Pins the table returned by `models()` to literal values, so reordering it or editing an entry
 * shows up here. The floats are compared with exact equality: an entry must be the very same
 * float, not one close to it.
 */
#include "dsp/CabinetSynthesis.h"

#include <gtest/gtest.h>

namespace
{

TEST (CabinetModels, SevenModelsInParameterOrder)
{
    struct Case
    {
        const char* name;
        int speakers;
        float openBack;
        float speakerSpacing;
        int seed;
    };

    const Case cases[] = {
        { "1x8 Practice",   1, 0.8f, 0.0f,  11 },
        { "1x12 Open Back", 1, 0.9f, 0.0f,  23 },
        { "2x12 Open Back", 2, 0.8f, 0.32f, 37 },
        { "2x12 Closed",    2, 0.0f, 0.32f, 41 },
        { "4x10 Tweed",     4, 0.7f, 0.27f, 53 },
        { "4x12 Vintage",   4, 0.0f, 0.32f, 67 },
        { "4x12 Modern",    4, 0.0f, 0.32f, 79 },
    };

    const auto& models = zarnel::cab::models();
    // Stops the test on a size mismatch, because the loop below indexes `cases` by the table's
    // length and the spot checks read entries 4 and 6.
    ASSERT_EQ (models.size(), std::size (cases));
    // Repeated calls must hand out the same table object, not a fresh copy.
    EXPECT_EQ (&models, &zarnel::cab::models());

    for (size_t i = 0; i < models.size(); ++i)
    {
        const auto& m = models[i];
        EXPECT_STREQ (m.name, cases[i].name);
        EXPECT_EQ (m.speakers, cases[i].speakers) << m.name;
        EXPECT_EQ (m.openBack, cases[i].openBack) << m.name;
        EXPECT_EQ (m.speakerSpacing, cases[i].speakerSpacing) << m.name;
        EXPECT_EQ (m.seed, cases[i].seed) << m.name;
    }

    // Spot checks of the magnitude-model fields, one per column.
    const auto& modern = models[6];
    EXPECT_EQ (modern.resonanceHz, 85.0f);
    EXPECT_EQ (modern.resonanceQ, 1.5f);
    EXPECT_EQ (modern.presenceHz, 2700.0f);
    EXPECT_EQ (modern.presenceDb, 6.0f);
    EXPECT_EQ (modern.lowPassHz, 4800.0f);
    EXPECT_EQ (modern.midHz, 700.0f);
    EXPECT_EQ (modern.midDb, -4.0f);
    EXPECT_EQ (models[4].midDb, 1.5f);
}

} // namespace
