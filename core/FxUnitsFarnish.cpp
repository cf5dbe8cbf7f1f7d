// Units of the effects peq.

#include "core/FxAdapter.h"

namespace zarnel::fx
{

std::unique_ptr<FxEngine::Unit> createFarnishUnit (const juce::String&)
{
    return {};
}

} // namespace zarnel::fx
