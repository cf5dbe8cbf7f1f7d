// Units of the effects comp, swell, od, fuzz.

#include "core/FxAdapter.h"

namespace zarnel::fx
{

std::unique_ptr<FxEngine::Unit> createDynamicsUnit (const juce::String&)
{
    return {};
}

} // namespace zarnel::fx
