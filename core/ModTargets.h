#pragma once

namespace zarnel
{

/** One thing a modulation slot can move: what the interface lists, and the id of
    the parameter it moves ("" when it moves no parameter). */
struct ModTarget
{
    const char* label;
    const char* paramId;
};

constexpr int numModTargets = 38;

/** The modulation targets; the index is the value of a slot's target parameter.
    Entry 0 ("None") means no target; entry 15 ("Volume") is a level change after
    the amp and names no parameter. */
extern const ModTarget modTargets[numModTargets];

} // namespace zarnel
