// Host state and the chain order of the processor.

#include "core/StrovaneAudioProcessor.h"

#include "core/ParameterSync.h"
#include "core/StateIds.h"
#include "core/UserPresets.h"
#include "core/StaticTables.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace
{
constexpr const char* defaultChainText = "amp,delay,reverb";

// Attributes of "METRONOME" and "TUNER".
const juce::Identifier bpmAttribute ("bpm");
const juce::Identifier beatsAttribute ("beats");
const juce::Identifier noteValueAttribute ("noteValue");
const juce::Identifier subdivisionAttribute ("subdivision");
const juce::Identifier soundAttribute ("sound");
const juce::Identifier levelAttribute ("level");
const juce::Identifier accentAttribute ("accent");
const juce::Identifier followHostAttribute ("followHost");
const juce::Identifier countInAttribute ("countIn");
const juce::Identifier a4Attribute ("a4");

/** A double attribute, or the fallback when it is absent or not a finite number. */
double finiteAttribute (const juce::XmlElement& element, const juce::Identifier& name, double fallback)
{
    const double value = element.getDoubleAttribute (name, fallback);
    return std::isfinite (value) ? value : fallback;
}

void writeMetronome (juce::XmlElement& element, const zarnel::MetronomeSettings& settings)
{
    element.setAttribute (bpmAttribute, settings.bpm.load());
    element.setAttribute (beatsAttribute, settings.beats.load());
    element.setAttribute (noteValueAttribute, settings.noteValue.load());
    element.setAttribute (subdivisionAttribute, settings.subdivision.load());
    element.setAttribute (soundAttribute, settings.sound.load());
    element.setAttribute (levelAttribute, (double) settings.level.load());
    element.setAttribute (accentAttribute, settings.accent.load() ? 1 : 0);
    element.setAttribute (followHostAttribute, settings.followHost.load() ? 1 : 0);
    element.setAttribute (countInAttribute, settings.countIn.load());
}

void readMetronome (const juce::XmlElement& element, zarnel::MetronomeSettings& settings)
{
    const int lastSubdivision = juce::jmax (0, zarnel::metronomeSubdivisionChoices.size() - 1);
    const float level = (float) finiteAttribute (element, levelAttribute, 0.7);

    settings.bpm.exchange (juce::jlimit (30.0, 300.0, finiteAttribute (element, bpmAttribute, 120.0)));
    settings.beats.exchange (juce::jlimit (1, 16, element.getIntAttribute (beatsAttribute, 4)));
    settings.noteValue.exchange (element.getIntAttribute (noteValueAttribute, 4));
    settings.subdivision.exchange (juce::jlimit (0, lastSubdivision, element.getIntAttribute (subdivisionAttribute, 0)));
    settings.sound.exchange (juce::jlimit (0, 2, element.getIntAttribute (soundAttribute, 0)));
    settings.level.exchange (std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 0.7f);
    settings.accent.exchange (element.getBoolAttribute (accentAttribute, true));
    settings.followHost.exchange (element.getBoolAttribute (followHostAttribute, true));
    settings.countIn.exchange (juce::jlimit (0, 2, element.getIntAttribute (countInAttribute, 0)));
}

/** A finite decimal number written with digits, one sign, one point and an exponent, and
    nothing else; false for any other text. */
bool parsePlainNumber (const juce::String& text, double& value)
{
    if (text.isEmpty() || text.length() > 64 || ! text.containsOnly ("0123456789+-.eE")
        || ! text.containsAnyOf ("0123456789"))
        return false;

    // std::from_chars reads the point whatever the host's locale; it takes no leading '+'.
    auto utf8 = text.toStdString();
    if (utf8.front() == '+')
        utf8.erase (0, 1);

    const auto result = std::from_chars (utf8.data(), utf8.data() + utf8.size(), value);
    return result.ec == std::errc() && result.ptr == utf8.data() + utf8.size() && std::isfinite (value);
}

/** Removes every child element with this tag. */
void removeChildren (juce::XmlElement& root, const juce::Identifier& tag)
{
    while (auto* child = root.getChildByName (tag))
        root.removeChildElement (child, true);
}
} // namespace

//==============================================================================
void StrovaneAudioProcessor::replaceNonFiniteValues (juce::ValueTree& settings,
                                                     juce::AudioProcessorValueTreeState& parameterTree)
{
    for (auto child : settings)
    {
        if (! child.hasType ("PARAM"))
            continue;

        auto* parameter = parameterTree.getParameter (child.getProperty ("id").toString());

        if (parameter == nullptr)
            continue;

        // The text is read here with the standard library and stored back as a number: JUCE's own text
        // parser adds up a long exponent in an int and overflows on a damaged value.
        const auto text = child.getProperty ("value").toString().trim();
        double value = 0.0;

        if (parsePlainNumber (text, value))
            child.setProperty ("value", value, nullptr);
        else
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

//==============================================================================
void StrovaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto edited = parameters.copyState();
    juce::ValueTree live = edited, track;

    {
        const juce::ScopedLock lock (stateLock);

        if (otherSettings.isValid())
        {
            if (editTarget.load() == 1)
            {
                track = edited;
                live = otherSettings.createCopy();
            }
            else
            {
                track = otherSettings.createCopy();
            }
        }
    }

    // The root always holds the live sound, whichever sound is being edited.
    auto xml = live.createXml();

    if (xml == nullptr)
        return;

    if (track.isValid())
    {
        if (auto trackXml = track.createXml())
        {
            auto* trackSettings = xml->createNewChildElement (zarnel::stateIds::trackSettings.toString());

            // Readers that do not know the flag take the first child and ignore the attribute.
            if (trackIsFlat.load())
                trackSettings->setAttribute (zarnel::stateIds::trackFlat, 1);

            trackSettings->addChildElement (trackXml.release());
        }
    }

    writeMetronome (*xml->createNewChildElement (zarnel::stateIds::metronome.toString()), metronomeSettings);

    xml->createNewChildElement (zarnel::stateIds::tuner.toString())
        ->setAttribute (a4Attribute, (double) tuner.getReferencePitch());

    copyXmlToBinary (*xml, destData);
}

void StrovaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The blob is parsed with the nesting guard of preset files, and its root must be exactly the
    // tree's type: JUCE's tag comparison ignores case, which would give the state another type.
    const auto xml = zarnel::readStateXml (data, sizeInBytes);

    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return;

    if (auto* element = xml->getChildByName (zarnel::stateIds::metronome))
        readMetronome (*element, metronomeSettings);

    if (auto* element = xml->getChildByName (zarnel::stateIds::tuner))
        tuner.setReferencePitch ((float) element->getDoubleAttribute (a4Attribute, 440.0));

    juce::ValueTree track;
    bool trackFlat = false;

    if (auto* element = xml->getChildByName (zarnel::stateIds::trackSettings))
    {
        if (auto* first = element->getFirstChildElement(); first != nullptr && first->hasTagName (xml->getTagName()))
        {
            track = juce::ValueTree::fromXml (*first);

            if (track.isValid())
            {
                replaceNonFiniteValues (track, parameters);
                trackFlat = element->getBoolAttribute (zarnel::stateIds::trackFlat, false);
            }
        }
    }

    // Only the first of each is read; none may stay behind in the live sound.
    removeChildren (*xml, zarnel::stateIds::metronome);
    removeChildren (*xml, zarnel::stateIds::tuner);
    removeChildren (*xml, zarnel::stateIds::trackSettings);

    auto tree = juce::ValueTree::fromXml (*xml);

    // The document was read and the settings above are applied; a live tree that cannot be
    // built still leaves a state without a track sound.
    {
        const juce::ScopedLock lock (stateLock);
        otherSettings = track;
        editTarget = 0;
    }

    if (tree.isValid())
    {
        replaceNonFiniteValues (tree, parameters);

        applyingState = true;
        parameters.replaceState (tree);
        zarnel::syncParametersWithState (parameters);
        applyingState = false;
    }

    reloadIrFromState();
    applyFxChainFromState();
    syncTrackProcessor();

    // The track plays its take as it is only when it was saved that way.
    trackIsFlat = track.isValid() && trackFlat;
}

//==============================================================================
zarnel::fx::ChainOrder StrovaneAudioProcessor::getFxChain() const
{
    const juce::ScopedLock lock (chainLock);
    return chainCopy;
}

void StrovaneAudioProcessor::setFxChain (const zarnel::fx::ChainOrder& order)
{
    if (editTarget.load() == 1)
        trackIsFlat = false;

    // Only the amp marker and catalogue indices can be written as text.
    const int catalogueSize = (int) zarnel::fx::getEffectCatalogue().size();
    zarnel::fx::ChainOrder valid;
    for (int entry : order)
        if (entry == -1 || juce::isPositiveAndBelow (entry, catalogueSize))
            valid.push_back (entry);

    parameters.state.setProperty (zarnel::stateIds::fxChain, zarnel::fx::formatChainOrder (valid), nullptr);
    applyFxChainFromState();
}

void StrovaneAudioProcessor::applyFxChainFromState()
{
    const auto text = parameters.state.hasProperty (zarnel::stateIds::fxChain)
                          ? parameters.state.getProperty (zarnel::stateIds::fxChain).toString()
                          : juce::String (defaultChainText);

    auto order = zarnel::fx::parseChainOrder (text);

    if (order.size() > (size_t) zarnel::fx::FxEngine::maxChainLength)
        order.resize ((size_t) zarnel::fx::FxEngine::maxChainLength);

    {
        const juce::ScopedLock lock (chainLock);
        chainCopy = order;
    }

    effectsEngine.setOrder (order);
    ++chainVersion;
}
