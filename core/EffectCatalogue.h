#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace zarnel::fx
{

/** The group an effect belongs to. */
enum class EffectCategory : std::int32_t
{
    Dynamics = 0,
    Drive = 1,
    Filter = 2,
    Pitch = 3,
    EQ = 4,
    Modulation = 5,
    Delay = 6,
    Reverb = 7,
    Experimental = 8,
    Tools = 9
};

/** How a control's value is scaled, stepped and shown. */
enum class ParamKind : std::int32_t
{
    Plain = 0,
    Percent = 1,
    SignedPercent = 2,
    Decibels = 3,
    Hertz = 4,
    Milliseconds = 5,
    Rate = 6,
    Semitones = 7,
    FineSemitones = 8,
    Cents = 9,
    Bits = 10,
    Choice = 11,
    Toggle = 12
};

/** One control of an effect, in the value's own units. */
struct ParamSpec
{
    const char* id = "";
    const char* name = "";
    const char* label = "";
    ParamKind kind = ParamKind::Plain;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float skewCentre = 0.0f;
    juce::StringArray choices;
};

/** What keeps sounding after an effect's input stops. */
enum class EffectTail : std::int32_t
{
    Short = 0,    // nothing lasting: the host is told the short tail
    RingsOut = 1, // echoes or reverberation: the engine rings the unit out after switch-off and
                  // the host is told the long tail
    Holds = 2     // a held drone: the host is told the long tail; the engine fades it like any other
};

/** Latency in samples that an effect adds at a sample rate, from the value of one of its controls. */
using LatencyFunction = int (*) (double sampleRate, float controlValue);

/** One catalogue entry. */
struct EffectInfo
{
    const char* id = "";
    const char* name = "";
    const char* badge = "";
    EffectCategory category = EffectCategory::Dynamics;
    const char* description = "";
    bool preAmp = false;
    const char* enableParamId = "";
    std::vector<ParamSpec> params;
    bool inChain = true;
    EffectTail tail = EffectTail::Short;
    /** The latency the effect adds when heard alone: latencySamples (rate, value of the control
        latencyParamId); no latency when latencySamples is null. */
    LatencyFunction latencySamples = nullptr;
    const char* latencyParamId = "";
};

/** Catalogue indices in playing order; -1 stands for the amp. */
using ChainOrder = std::vector<int>;

/** One note length of the tempo-synced choices. */
struct NoteLength
{
    const char* text;
    double beats;
};

/** Choices of "delayDiv", in index order. */
extern const NoteLength delayDivisions[8];
/** Choices of "glitchStep", in index order. */
extern const NoteLength glitchSteps[4];

juce::StringArray delayDivisionNames();
juce::StringArray glitchStepNames();

/** The entries, built on first use, shared read-only afterwards. */
const std::vector<EffectInfo>& getEffectCatalogue();

/** Index of the entry with exactly this id, or -1. */
int findEffectIndex (const juce::String& id);

/** The category's text for codes 0 to 9, else the empty text. */
const char* categoryName (int category);

/** Chain text to order: tokens trimmed, unknown and repeated ids dropped, amp first when absent. */
ChainOrder parseChainOrder (const juce::String& text);

/** Order to chain text; every entry must be -1 or a catalogue index. */
juce::String formatChainOrder (const ChainOrder& order);

/** Builds the entries; only getEffectCatalogue calls it. */
std::vector<EffectInfo> buildEffectCatalogue();

} // namespace zarnel::fx
