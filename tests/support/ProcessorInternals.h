#pragma once

// What tests reach inside a processor beyond its public surface: the writable effects engine,
// for putting probe units into its slots and driving it directly, and the modulation frames
// of the last chunk.

#include "core/StrovaneAudioProcessor.h"

namespace zarnel::test
{
struct ProcessorInternals
{
    static zarnel::fx::FxEngine& engine (StrovaneAudioProcessor& processor) { return processor.effectsEngine; }

    static const std::vector<StrovaneAudioProcessor::ModFrame>& modulationFrames (const StrovaneAudioProcessor& processor)
    {
        return processor.modFrames;
    }
};
} // namespace zarnel::test
