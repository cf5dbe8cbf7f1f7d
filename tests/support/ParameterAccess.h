#pragma once

// Setting a processor parameter by id in its own units, as the processor tests do throughout.

#include "core/StrovaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace zarnel::test
{

/** Sets the parameter to a value in its own units, through the host-facing path. */
inline void setParameter (StrovaneAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

} // namespace zarnel::test
