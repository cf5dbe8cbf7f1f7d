// Makes the host's view of the parameters agree with a state that was just put in place.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zarnel
{
/** Sets, with host notification, every parameter of the tree whose normalised value differs
    from the one its "PARAM" child stores (snapped to a legal value), and leaves the others
    alone, so that no change is announced where nothing changed.

    The value-tree state skips a parameter whose stored value equals its current value once
    snapped: a switch holding 0.19 is "off" like a stored 0, keeps 0.19, and the host goes on
    reading 0.19. Called after every replacement of the tree's state, on the message thread. */
void syncParametersWithState (juce::AudioProcessorValueTreeState& parameters);
} // namespace zarnel
