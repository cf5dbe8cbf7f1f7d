#pragma once

// Internal to the effect catalogue: the construction forms of a control (ParamSpec) and
// the functions that append the catalogue's entries in index order.

#include "EffectCatalogue.h"

#include <utility>

namespace zarnel::fx
{

/** A control with every number given directly and no skew centre (signed percents,
    semitones, fine semitones, cents, bits). */
inline ParamSpec makeParam (const char* id, const char* name, const char* label, ParamKind kind,
                            float minValue, float maxValue, float defaultValue)
{
    ParamSpec p;
    p.id = id;
    p.name = name;
    p.label = label;
    p.kind = kind;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.skewCentre = 0.0f;
    return p;
}

/** A unitless 0..1 position. */
inline ParamSpec plainParam (const char* id, const char* name, const char* label, float defaultValue)
{
    return makeParam (id, name, label, ParamKind::Plain, 0.0f, 1.0f, defaultValue);
}

/** An amount from 0 to maximum, shown in percent. */
inline ParamSpec percentParam (const char* id, const char* name, const char* label,
                               float defaultValue, float maximum)
{
    return makeParam (id, name, label, ParamKind::Percent, 0.0f, maximum, defaultValue);
}

/** A level in dB. */
inline ParamSpec decibelParam (const char* id, const char* name, const char* label,
                               float minimum, float maximum, float defaultValue)
{
    return makeParam (id, name, label, ParamKind::Decibels, minimum, maximum, defaultValue);
}

/** A frequency in Hz; skewCentre sits at the middle of the control's travel. */
inline ParamSpec hertzParam (const char* id, const char* name, const char* label,
                             float minimum, float maximum, float skewCentre, float defaultValue)
{
    auto p = makeParam (id, name, label, ParamKind::Hertz, minimum, maximum, defaultValue);
    p.skewCentre = skewCentre;
    return p;
}

/** A time in ms; skewCentre sits at the middle of the control's travel. */
inline ParamSpec millisecondsParam (const char* id, const char* name, const char* label,
                                    float minimum, float maximum, float skewCentre, float defaultValue)
{
    auto p = makeParam (id, name, label, ParamKind::Milliseconds, minimum, maximum, defaultValue);
    p.skewCentre = skewCentre;
    return p;
}

/** A modulation rate in Hz from 0.05 to maximum. */
inline ParamSpec rateParam (const char* id, const char* name, const char* label,
                            float defaultValue, float maximum)
{
    return makeParam (id, name, label, ParamKind::Rate, 0.05f, maximum, defaultValue);
}

/** One of the given texts; the range follows from the number of texts. */
inline ParamSpec choiceParam (const char* id, const char* name, const char* label,
                              juce::StringArray choices, int defaultIndex)
{
    auto p = makeParam (id, name, label, ParamKind::Choice,
                        0.0f, (float) (choices.size() - 1), (float) defaultIndex);
    p.choices = std::move (choices);
    return p;
}

/** Off (0) or on (1). */
inline ParamSpec toggleParam (const char* id, const char* name, const char* label, bool defaultOn)
{
    return makeParam (id, name, label, ParamKind::Toggle, 0.0f, 1.0f, defaultOn ? 1.0f : 0.0f);
}

/** A catalogue entry; the arguments follow the record's field order. */
inline EffectInfo makeEntry (const char* id, const char* name, const char* badge, EffectCategory category,
                             const char* description, bool preAmp, const char* enableParamId,
                             std::vector<ParamSpec> params, bool inChain = true)
{
    EffectInfo e;
    e.id = id;
    e.name = name;
    e.badge = badge;
    e.category = category;
    e.description = description;
    e.preAmp = preAmp;
    e.enableParamId = enableParamId;
    e.params = std::move (params);
    e.inChain = inChain;
    return e;
}

/** Band types of the seven-band equaliser: "Peak" ... "Off". Built on first use. */
const juce::StringArray& bandTypeChoices();

/** Slopes of the seven-band equaliser's passes: "12 dB/oct" ... "48 dB/oct". Built on first use. */
const juce::StringArray& bandSlopeChoices();

/** Appends entries 0 to 9 (dynamics, drive, filter, pitch, fixed-band equaliser). */
void appendDynamicsEntries (std::vector<EffectInfo>& catalogue);

/** Appends entry 10, the seven-band equaliser. */
void appendBandEqEntry (std::vector<EffectInfo>& catalogue);

/** Appends entries 11 to 23 (modulation, delay, reverb, experimental, tools). */
void appendModulationEntries (std::vector<EffectInfo>& catalogue);

} // namespace zarnel::fx
