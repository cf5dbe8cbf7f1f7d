// User preset files of the processor: the sound being edited saved as, and loaded from, a
// "PARAMS" document.

#include "core/StrovaneAudioProcessor.h"

#include "core/ParameterSync.h"
#include "core/StateIds.h"
#include "core/UserPresets.h"

#include <cmath>

namespace
{
/** The whole text as one finite number, or false. */
bool parseNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    if (p.isEmpty())
        return false;

    result = juce::CharacterFunctions::readDoubleValue (p);
    return p.isEmpty() && std::isfinite (result);
}

/** True when every "PARAM" element that names a parameter of the tree holds a number inside
    that parameter's range. Elements of ids this build does not know are left to JUCE, which
    ignores them; parameters without an element take their defaults. */
bool hasValidValues (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* element : root.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = element->getStringAttribute ("id");

        if (id.isEmpty())
            return false;

        auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr)
            continue;

        double value = 0.0;

        if (! element->hasAttribute ("value") || ! parseNumber (element->getStringAttribute ("value"), value))
            return false;

        // Values are written in the parameter's units and may carry the text form's rounding.
        const auto& range = parameter->getNormalisableRange();
        const double slack = 1.0e-4 * (double) (range.end - range.start) + 1.0e-6;

        if (value < (double) range.start - slack || value > (double) range.end + slack)
            return false;
    }

    return true;
}
} // namespace

//==============================================================================
bool StrovaneAudioProcessor::savePresetFile (const juce::File& file)
{
    parameters.state.setProperty (zarnel::stateIds::presetName, file.getFileNameWithoutExtension(), nullptr);

    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return false;

    if (! file.getParentDirectory().createDirectory())
        return false;

    return zarnel::writeXmlFileSafely (*xml, file);
}

bool StrovaneAudioProcessor::loadPresetFile (const juce::File& file)
{
    const auto xml = zarnel::readPresetXml (file);

    // Tags are compared exactly: JUCE's hasTagName ignores case, and a "params" root would
    // give the parameter tree a state of another type.
    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString()
        || ! hasValidValues (*xml, parameters))
        return false;

    // Host-state children belong to no sound; left in, they would shadow the real ones the
    // next time the state is saved.
    for (const auto* tag : { &zarnel::stateIds::trackSettings, &zarnel::stateIds::metronome, &zarnel::stateIds::tuner })
        while (auto* child = xml->getChildByName (*tag))
            xml->removeChildElement (child, true);

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return false;

    parameters.replaceState (tree);
    zarnel::syncParametersWithState (parameters);
    parameters.state.setProperty (zarnel::stateIds::presetName, file.getFileNameWithoutExtension(), nullptr);

    reloadIrFromState();
    applyFxChainFromState();
    return true;
}

juce::String StrovaneAudioProcessor::getPresetName() const
{
    return parameters.state.getProperty (zarnel::stateIds::presetName, "Init").toString();
}
