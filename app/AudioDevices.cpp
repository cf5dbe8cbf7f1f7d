/*
 * Gives a device manager without a current device type the first available one, not marked as the
 * user's own choice.
 */
#include "app/AudioDevices.h"

namespace zarnel::app
{

void chooseDeviceTypeWhenNoneFound (juce::AudioDeviceManager& deviceManager)
{
    if (deviceManager.getCurrentAudioDeviceType().isNotEmpty())
        return;

    const auto& types = deviceManager.getAvailableDeviceTypes();

    if (! types.isEmpty())
        deviceManager.setCurrentAudioDeviceType (types.getFirst()->getTypeName(), false);
}

} // namespace zarnel::app
