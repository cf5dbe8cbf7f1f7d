// Tests of the tap tempo: series, restarts and the five-tap mean.

#include "tools/Metronome.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Each row lists tap times in milliseconds and the tempo each tap must return, 0 where a tap only
// opens a series. The tempo is 60000 over the mean interval, so taps at 0, 400 and 1000 end at
// 60000 / 500 = 120.
TEST (TapTempoTest, TapsGiveTheMeanIntervalOfTheLastFive)
{
    struct Case
    {
        const char* name;
        std::vector<double> taps;
        std::vector<double> results;
    };

    // In the sixth-tap row the last result is 60000 / (2000 / 4) = 120; still counting the tap at
    // 0 would give 100.
    const Case cases[] = {
        { "steady 120", { 0, 500, 1000, 1500 }, { 0, 120, 120, 120 } },
        { "mean of uneven taps", { 0, 400, 1000 }, { 0, 150, 120 } },
        { "a long gap starts a new series", { 0, 500, 3000, 3600 }, { 0, 120, 0, 100 } },
        { "2000 ms still continues", { 0, 2000 }, { 0, 30 } },
        { "2000.5 ms restarts", { 0, 2000.5 }, { 0, 0 } },
        { "an equal time restarts", { 0, 500, 500, 1000 }, { 0, 120, 0, 120 } },
        { "an earlier time restarts", { 1000, 1500, 1200, 1500 }, { 0, 120, 0, 200 } },
        // Six taps: the first drops out, so the mean runs over taps 2 to 6.
        { "a sixth tap drops the first", { 0, 1000, 1500, 2000, 2500, 3000 }, { 0, 60, 80, 90, 96, 120 } },
        { "fast taps clamp at 300", { 0, 100, 200 }, { 0, 300, 300 } },
        { "slow taps clamp at 30", { 0, 1999 }, { 0, 60000.0 / 1999.0 } },
    };

    for (const auto& c : cases)
    {
        // A new object per row, since a tap is judged against the ones before it.
        zarnel::TapTempo tapTempo;

        for (size_t i = 0; i < c.taps.size(); ++i)
            EXPECT_NEAR (tapTempo.tap (c.taps[i]), c.results[i], 1.0e-9) << c.name << ", tap " << i;
    }
}

} // namespace
