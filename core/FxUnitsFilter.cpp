// Units of the effects wah, talk, eq.

#include "core/FxAdapter.h"

namespace zarnel::fx
{

std::unique_ptr<FxEngine::Unit> createFilterUnit (const juce::String&)
{
    return {};
}

} // namespace zarnel::fx
