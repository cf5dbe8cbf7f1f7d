// Units of the effects octave, harm, transpose.

#include "core/FxAdapter.h"

namespace zarnel::fx
{

std::unique_ptr<FxEngine::Unit> createPitchUnit (const juce::String&)
{
    return {};
}

} // namespace zarnel::fx
