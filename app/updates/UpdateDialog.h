#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnel::ui
{

/** Opens the update dialog around the given component (message thread). Until the dialog exists
    this only counts the requests. */
void showUpdateDialog (juce::Component& centreAround);

/** How many times the update dialog was asked for in this process. */
int getUpdateDialogRequestCount();

} // namespace zarnel::ui
