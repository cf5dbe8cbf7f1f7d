/*
 * Builds the parameters in a fixed order of groups: amp designer, catalogue effects, modulation,
 * global quality. A flag held per thread is set before each section, and the small factories read
 * it at the moment they create a parameter, so it must be right before a factory is called. Effect
 * parameters are derived from the catalogue through makeParameterForSpec; the others are written
 * out by hand. Every build gets the same ids in the same order, and only the automatable attribute
 * and the defaults of the effects' enable switches depend on the engine id.
 */
#include "ParameterLayout.h"

#include "ModTargets.h"
#include "StaticTables.h"
#include "ValueTexts.h"
#include "../dsp/CabinetSynthesis.h"

#include <cmath>

namespace zarnel
{

namespace
{
    // Each build decides per group whether its parameters are host-automatable. The flag is
    // per thread so that two processors constructed on different threads cannot interfere.
    thread_local bool automatableFlag = true;

    // JUCE puts this text between the group names when it forms the path of nested groups.
    constexpr const char* groupSeparator = " | ";

    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Group = juce::AudioProcessorParameterGroup;

    // The 1 is JUCE's version hint, which goes with the id and is the same for every parameter
    // made here.
    juce::ParameterID makeId (const juce::String& id)
    {
        return juce::ParameterID { id, 1 };
    }

    /** Skew that puts centre at the middle of the travel; linear when the centre does not lie
        strictly inside the range (the logarithm would be undefined there).
    */
    float skewForCentre (float minimum, float maximum, float centre)
    {
        // The test is written as a negation so that a centre that is not a number also ends up
        // linear. An empty range has no centre strictly inside it, so the division below never
        // sees a zero width.
        if (! (centre > minimum && centre < maximum))
            return 1.0f;

        // JUCE raises the proportion of the range to the power of the skew, so the skew must turn
        // the centre's proportion into 0.5. For 20 to 400 with centre 90 the proportion is 70 /
        // 380 = 0.184, the skew is 0.693 / 1.692 = 0.41, and 0.184 to the power 0.41 is 0.5.
        return std::log (0.5f) / std::log ((centre - minimum) / (maximum - minimum));
    }

    juce::NormalisableRange<float> linearRange (float minimum, float maximum, float step)
    {
        return { minimum, maximum, step, 1.0f };
    }

    juce::NormalisableRange<float> centredRange (float minimum, float maximum, float step, float centre)
    {
        return { minimum, maximum, step, skewForCentre (minimum, maximum, centre) };
    }

    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id,
                                                          const juce::String& name,
                                                          juce::NormalisableRange<float> range,
                                                          float defaultValue,
                                                          const juce::String& label,
                                                          ValueTextFormat format)
    {
        // Both text functions are fetched with the same format, so typed text is read by the
        // counterpart of the function that writes it.
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction (getValueToTextFunction (format))
                              .withValueFromStringFunction (getTextToValueFunction (format))
                              .withAutomatable (automatableFlag);

        if (label.isNotEmpty())
            attributes = attributes.withLabel (label);

        // A default outside the range would leave the parameter's plain value and its
        // normalised value disagreeing until the first change.
        const auto clampedDefault = juce::jlimit (range.start, range.end, defaultValue);

        return std::make_unique<juce::AudioParameterFloat> (makeId (id), name, range, clampedDefault, attributes);
    }

    /** A 0..1 amp-designer control: step 0.001, linear, no label, shown in tenths. */
    std::unique_ptr<juce::AudioParameterFloat> makeUnit (const juce::String& id, const juce::String& name, float defaultValue)
    {
        return makeFloat (id, name, linearRange (0.0f, 1.0f, 0.001f), defaultValue, {}, ValueTextFormat::Tenths);
    }

    std::unique_ptr<juce::AudioParameterBool> makeBool (const juce::String& id, const juce::String& name, bool defaultValue)
    {
        return std::make_unique<juce::AudioParameterBool> (makeId (id), name, defaultValue,
                                                           juce::AudioParameterBoolAttributes().withAutomatable (automatableFlag));
    }

    std::unique_ptr<juce::AudioParameterChoice> makeChoice (const juce::String& id,
                                                            const juce::String& name,
                                                            const juce::StringArray& choices,
                                                            int defaultIndex)
    {
        // The inner jmax keeps the upper limit at 0 for an empty list, where size - 1 would be -1
        // and lie below the lower limit. In a list of four, a default of 5 becomes 3, the last
        // entry.
        const auto index = juce::jlimit (0, juce::jmax (0, choices.size() - 1), defaultIndex);
        return std::make_unique<juce::AudioParameterChoice> (makeId (id), name, choices, index,
                                                             juce::AudioParameterChoiceAttributes().withAutomatable (automatableFlag));
    }

    // Unlike the float and choice factories, this one does not clamp the default, so the caller
    // must pass one between minimum and maximum.
    std::unique_ptr<juce::AudioParameterInt> makeInt (const juce::String& id, const juce::String& name,
                                                      int minimum, int maximum, int defaultValue)
    {
        return std::make_unique<juce::AudioParameterInt> (makeId (id), name, minimum, maximum, defaultValue,
                                                          juce::AudioParameterIntAttributes().withAutomatable (automatableFlag));
    }

    std::unique_ptr<Group> makeGroup (const juce::String& id, const juce::String& name)
    {
        return std::make_unique<Group> (id, name, groupSeparator);
    }

    // The parameter's value is an index into this list, so the order of cab::models() decides
    // which cabinet a stored value selects.
    juce::StringArray cabinetModelNames()
    {
        juce::StringArray names;

        for (const auto& model : cab::models())
            names.add (model.name);

        return names;
    }

    // Labels are added in table order, so choice i and modTargets[i] belong together without any
    // lookup.
    juce::StringArray modTargetLabels()
    {
        juce::StringArray labels;

        for (int i = 0; i < numModTargets; ++i)
            labels.add (modTargets[i].label);

        return labels;
    }

    //==============================================================================
    void addAmpDesignerGroups (Layout& layout)
    {
        {
            auto group = makeGroup ("grpInput", "Input");
            group->addChild (makeFloat ("input", "Input", linearRange (-24.0f, 24.0f, 0.1f), 0.0f, "dB", ValueTextFormat::Decibels));
            group->addChild (makeBool ("gateOn", "Gate On", true));
            group->addChild (makeFloat ("gate", "Gate Threshold", linearRange (-80.0f, -20.0f, 0.1f), -55.0f, "dB", ValueTextFormat::Decibels));
            // The layout takes ownership here and leaves group empty, so every child has to be
            // added before this line. The braces around each block let the next one reuse the
            // name.
            layout.add (std::move (group));
        }

        {
            auto group = makeGroup ("grpBoost", "Boost");
            group->addChild (makeBool ("boostOn", "Boost On", false));
            group->addChild (makeUnit ("boostDrive", "Boost Drive", 0.3f));
            group->addChild (makeUnit ("boostTone", "Boost Tone", 0.5f));
            group->addChild (makeFloat ("boostLevel", "Boost Level", linearRange (-12.0f, 12.0f, 0.1f), 0.0f, "dB", ValueTextFormat::Decibels));
            layout.add (std::move (group));
        }

        {
            auto group = makeGroup ("grpFilter", "Filter");
            group->addChild (makeBool ("filterOn", "Filter On", false));
            group->addChild (makeChoice ("filterMode", "Filter Mode", filterTypeChoices, 1));
            group->addChild (makeChoice ("filterPos", "Filter Position", filterPositionChoices, 0));
            // The value is a position from 0 to 1, not a frequency; LogCutoff concerns only its
            // text. The step is half that of makeUnit, which gives the sweep twice the resolution.
            group->addChild (makeFloat ("filterCutoff", "Filter Cutoff", linearRange (0.0f, 1.0f, 0.0005f), 0.5f, {}, ValueTextFormat::LogCutoff));
            group->addChild (makeUnit ("filterReso", "Filter Resonance", 0.4f));
            layout.add (std::move (group));
        }

        {
            auto group = makeGroup ("grpPreamp", "Preamp");
            group->addChild (makeChoice ("voice", "Voice", ampVoiceChoices, 1));
            group->addChild (makeInt ("stages", "Stages", 1, 4, 2));
            group->addChild (makeUnit ("drive", "Gain", 0.4f));
            group->addChild (makeUnit ("clip", "Clip", 0.2f));
            group->addChild (makeUnit ("bias", "Bias", 0.35f));
            group->addChild (makeUnit ("tight", "Tight", 0.35f));
            group->addChild (makeBool ("bright", "Bright", false));
            layout.add (std::move (group));
        }

        {
            auto group = makeGroup ("grpTone", "Tone Stack");
            group->addChild (makeUnit ("bass", "Bass", 0.5f));
            group->addChild (makeUnit ("mid", "Mid", 0.5f));
            group->addChild (makeUnit ("midFreq", "Mid Freq", 0.45f));
            group->addChild (makeUnit ("treble", "Treble", 0.5f));
            layout.add (std::move (group));
        }

        {
            auto group = makeGroup ("grpPower", "Power Amp");
            group->addChild (makeUnit ("presence", "Presence", 0.5f));
            group->addChild (makeUnit ("depth", "Depth", 0.5f));
            group->addChild (makeUnit ("power", "Power", 0.4f));
            group->addChild (makeUnit ("sag", "Sag", 0.25f));
            group->addChild (makeFloat ("master", "Master", linearRange (-60.0f, 12.0f, 0.1f), -6.0f, "dB", ValueTextFormat::Decibels));
            layout.add (std::move (group));
        }

        {
            auto group = makeGroup ("grpCab", "Cabinet");
            group->addChild (makeChoice ("cabMode", "Cab Mode", cabSourceChoices, 1));
            // The default 5 means the sixth model; should the list be shorter, makeChoice takes
            // its last entry.
            group->addChild (makeChoice ("cabModel", "Cab Model", cabinetModelNames(), 5));
            group->addChild (makeChoice ("cabMic", "Cab Mic", micTypeChoices, 0));
            group->addChild (makeUnit ("cabMicPos", "Mic Position", 0.3f));
            group->addChild (makeUnit ("cabMicDist", "Mic Distance", 0.1f));
            group->addChild (makeUnit ("cabSize", "Cab Size", 0.5f));
            group->addChild (makeUnit ("cabBright", "Cab Air", 0.5f));
            // The centre shapes the travel and is separate from the default. Here 90 Hz sits in
            // the middle and the default of 70 Hz at about 0.44; for the high cut below, 7000 Hz
            // is the middle and 9000 Hz sits at about 0.6.
            group->addChild (makeFloat ("lowCut", "Low Cut", centredRange (20.0f, 400.0f, 0.01f, 90.0f), 70.0f, "Hz", ValueTextFormat::Frequency));
            group->addChild (makeFloat ("highCut", "High Cut", centredRange (2000.0f, 20000.0f, 0.01f, 7000.0f), 9000.0f, "Hz", ValueTextFormat::Frequency));
            layout.add (std::move (group));
        }
    }

    void addEffectGroups (Layout& layout, const juce::String& engineId)
    {
        const bool allAutomatable = engineId.isEmpty();

        for (const auto& entry : fx::getEffectCatalogue())
        {
            // With an empty engine id this is false for every entry, which is why all effects then
            // start switched off although all are automatable. With "reverb" it is true for that
            // entry alone, so only its switch starts on.
            const bool isOwnEffect = ! allAutomatable && engineId == entry.id;
            // Set before the group's parameters are made, since the factories read it on creation.
            // The value for the last entry survives the loop, so the caller has to set the flag
            // again.
            automatableFlag = allAutomatable || isOwnEffect;

            // The underscore keeps these ids apart from the hand-written ones such as "grpCab".
            auto group = makeGroup (juce::String ("grp_") + entry.id, entry.name);
            // The enable switch comes first in the group, followed by the controls in catalogue
            // order.
            group->addChild (makeBool (entry.enableParamId, juce::String (entry.name) + " On", isOwnEffect));

            for (const auto& control : entry.params)
                group->addChild (makeParameterForSpec (control));

            layout.add (std::move (group));
        }
    }

    void addModulationGroup (Layout& layout)
    {
        // Collected once and shared by the target lists of all slots.
        const auto targetLabels = modTargetLabels();

        auto group = makeGroup ("grpMod", "Modulation");
        group->addChild (makeChoice ("lfo1Shape", "LFO 1 Shape", lfoShapeChoices, 0));
        // With a centre of 2 Hz, the lower half of the travel covers 0.05 to 2 Hz and the upper
        // half 2 to 20 Hz, so slow rates can be set finely.
        group->addChild (makeFloat ("lfo1Rate", "LFO 1 Rate", centredRange (0.05f, 20.0f, 0.001f, 2.0f), 1.0f, "Hz", ValueTextFormat::Rate));
        group->addChild (makeChoice ("lfo2Shape", "LFO 2 Shape", lfoShapeChoices, 1));
        group->addChild (makeFloat ("lfo2Rate", "LFO 2 Rate", centredRange (0.05f, 20.0f, 0.001f, 2.0f), 0.25f, "Hz", ValueTextFormat::Rate));
        group->addChild (makeUnit ("envSens", "Envelope Sensitivity", 0.5f));
        group->addChild (makeFloat ("envAttack", "Envelope Attack", centredRange (1.0f, 200.0f, 0.1f, 20.0f), 10.0f, "ms", ValueTextFormat::Time));
        group->addChild (makeFloat ("envRelease", "Envelope Release", centredRange (10.0f, 1500.0f, 0.1f, 200.0f), 150.0f, "ms", ValueTextFormat::Time));

        constexpr int numSlots = 4;

        for (int slot = 0; slot < numSlots; ++slot)
        {
            // Slots count from 0 in code and from 1 in names and ids, so slot 0 shows as "Mod 1"
            // and its source is "mod1Src".
            const auto prefix = "Mod " + juce::String (slot + 1);
            group->addChild (makeChoice (makeModSlotParamId (slot, "Src"), prefix + " Source", modSourceChoices, 0));
            // The default 0 is the "None" entry of the target table, and the amount starts at 0 as
            // well, so a new slot moves nothing.
            group->addChild (makeChoice (makeModSlotParamId (slot, "Dst"), prefix + " Target", targetLabels, 0));
            group->addChild (makeFloat (makeModSlotParamId (slot, "Amt"), prefix + " Amount",
                                        linearRange (-1.0f, 1.0f, 0.001f), 0.0f, {}, ValueTextFormat::SignedPercent));
        }

        layout.add (std::move (group));
    }

    void addGlobalGroup (Layout& layout)
    {
        auto group = makeGroup ("grpGlobal", "Global");
        group->addChild (makeChoice ("quality", "Quality", qualityChoices, 1));
        layout.add (std::move (group));
    }
} // namespace

//==============================================================================
std::unique_ptr<juce::RangedAudioParameter> makeParameterForSpec (const fx::ParamSpec& control)
{
    using Kind = fx::ParamKind;

    const juce::String id (control.id);
    const juce::String name (control.name);
    const auto minimum = control.minValue;
    const auto maximum = control.maxValue;
    const auto defaultValue = control.defaultValue;

    // The kind alone fixes step, unit label and text format. The catalogue's minimum and maximum
    // count only for the numeric kinds handled in the switch; choices and toggles ignore them.
    switch (control.kind)
    {
        // The percent sign is only a label: minimum, maximum and default are taken over unscaled,
        // and the step is a thousandth in the catalogue's own scale.
        case Kind::Percent:
            return makeFloat (id, name, linearRange (minimum, maximum, 0.001f), defaultValue, "%", ValueTextFormat::Percent);

        case Kind::SignedPercent:
            return makeFloat (id, name, linearRange (minimum, maximum, 0.001f), defaultValue, "%", ValueTextFormat::SignedPercent);

        case Kind::Decibels:
            return makeFloat (id, name, linearRange (minimum, maximum, 0.1f), defaultValue, "dB", ValueTextFormat::Decibels);

        case Kind::Hertz:
            // A skew centre on or outside the limits is allowed and makes the control linear,
            // through skewForCentre.
            return makeFloat (id, name, centredRange (minimum, maximum, 0.01f, control.skewCentre), defaultValue, "Hz", ValueTextFormat::Frequency);

        case Kind::Milliseconds:
            return makeFloat (id, name, centredRange (minimum, maximum, 0.1f, control.skewCentre), defaultValue, "ms", ValueTextFormat::Time);

        case Kind::Rate:
            // The centre is derived here and not read from the catalogue. A maximum of 20 gives
            // min (6, 2) = 2 Hz, while a maximum of 5 gives min (1.5, 2) = 1.5 Hz, so the centre
            // stays in the lower part of a short range.
            return makeFloat (id, name, centredRange (minimum, maximum, 0.001f, juce::jmin (0.3f * maximum, 2.0f)),
                              defaultValue, "Hz", ValueTextFormat::Rate);

        // A step of 1 lets the parameter hold whole semitones only when the minimum is whole too;
        // the fine kind below moves in hundredths.
        case Kind::Semitones:
            return makeFloat (id, name, linearRange (minimum, maximum, 1.0f), defaultValue, "st", ValueTextFormat::Semitones);

        case Kind::FineSemitones:
            return makeFloat (id, name, linearRange (minimum, maximum, 0.01f), defaultValue, "st", ValueTextFormat::FineSemitones);

        case Kind::Cents:
            return makeFloat (id, name, linearRange (minimum, maximum, 0.1f), defaultValue, "ct", ValueTextFormat::Cents);

        case Kind::Bits:
            return makeFloat (id, name, linearRange (minimum, maximum, 0.1f), defaultValue, "bit", ValueTextFormat::Bits);

        case Kind::Choice:
            // The cast cuts off any fraction, and makeChoice then limits the index to the list.
            return makeChoice (id, name, control.choices, (int) defaultValue);

        case Kind::Toggle:
            // Catalogue defaults are floats, so 0.5 and above counts as on.
            return makeBool (id, name, defaultValue >= 0.5f);

        // An unlisted kind is treated as plain, so the function returns a parameter for any kind
        // and never an empty pointer.
        case Kind::Plain:
        default:
            break;
    }

    // Plain controls always span 0..1, whatever the catalogue's minimum and maximum say.
    return makeFloat (id, name, linearRange (0.0f, 1.0f, 0.001f), defaultValue, {}, ValueTextFormat::Tenths);
}

juce::String makeModSlotParamId (int slotIndex, const char* suffix)
{
    // A null suffix counts as empty: slot index 2 then gives just "mod3".
    return "mod" + juce::String (slotIndex + 1) + (suffix != nullptr ? suffix : "");
}

bool isParameterLayoutAutomatableFlagSet() noexcept
{
    // This is the calling thread's own copy, so it tells nothing about a layout being built on
    // another thread.
    return automatableFlag;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const juce::String& engineId)
{
    const bool allAutomatable = engineId.isEmpty();

    Layout layout;

    // In a build for one effect the amp designer's parameters are still created, only without host
    // automation.
    automatableFlag = allAutomatable;
    addAmpDesignerGroups (layout);

    addEffectGroups (layout, engineId);

    // The effect loop leaves the flag as its last entry needed it. If that entry were the build's
    // own effect, the modulation and quality parameters would become automatable without this
    // line.
    automatableFlag = allAutomatable;
    addModulationGroup (layout);
    addGlobalGroup (layout);

    // Puts back the resting value, on which later calls of makeParameterForSpec on this thread
    // rely.
    automatableFlag = true;
    return layout;
}

} // namespace zarnel
