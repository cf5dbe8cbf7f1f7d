#include "core/Bindings.h"

#include <juce_core/juce_core.h>

namespace zarnel::controls
{

std::shared_ptr<Bindings> Bindings::getShared()
{
    static juce::SpinLock lock;
    static std::weak_ptr<Bindings> shared;

    const juce::SpinLock::ScopedLockType scoped (lock);

    if (auto live = shared.lock())
        return live;

    auto made = std::make_shared<Bindings>();
    shared = made;
    return made;
}

} // namespace zarnel::controls
