/*
 * Compares each stored "PARAM" value with the live parameter on the host's 0..1 scale and pushes
 * only the differences through JUCE's notifying setter.
 */
#include "core/ParameterSync.h"

namespace zarnel
{
void syncParametersWithState (juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    for (const auto& child : parameters.state)
    {
        if (! child.hasType (paramType))
            continue;

        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        const auto& stored = child.getProperty (valueProperty);

        // The value-tree state reads the stored value the same way, as a float.
        if (parameter == nullptr || stored.isVoid())
            continue;

        // JUCE snaps the value to a legal one before normalising, so an off-step stored value is
        // compared in its snapped form.
        const auto value = parameter->convertTo0to1 ((float) stored);

        if (parameter->getValue() != value)
            parameter->setValueNotifyingHost (value);
    }
}
} // namespace zarnel
