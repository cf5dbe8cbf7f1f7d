#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace zarnel::app
{

/** With no audio device at all JUCE leaves the device type unchosen, and the audio settings then
    show an empty type and nothing else. This chooses the first type (ALSA here) so that the
    settings show it with no device to pick. Nothing changes while a type is chosen. */
void chooseDeviceTypeWhenNoneFound (juce::AudioDeviceManager& deviceManager);

} // namespace zarnel::app
