#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnel::ui
{

/** The open update dialog, if any. */
extern juce::Component::SafePointer<juce::DialogWindow> openUpdateDialog;

/** Opens the update dialog (message thread) around the component, or only brings the open one
    to the front. */
void showUpdateDialog (juce::Component& centreAround);

/** How many times the update dialog was asked for in this process (for the window's tests). */
int getUpdateDialogRequestCount();

} // namespace zarnel::ui
