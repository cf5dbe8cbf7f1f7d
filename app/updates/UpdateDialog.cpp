#include "app/updates/UpdateDialog.h"

#include "app/updates/UpdatePanel.h"

#include <atomic>

namespace zarnel::ui
{

juce::Component::SafePointer<juce::DialogWindow> openUpdateDialog;

namespace
{
std::atomic<int> dialogRequests { 0 };
}

void showUpdateDialog (juce::Component& centreAround)
{
    ++dialogRequests;

    if (auto* open = openUpdateDialog.getComponent())
    {
        open->toFront (true);
        return;
    }

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new UpdatePanel());
    options.dialogTitle = "Zarnel Updates";
    options.dialogBackgroundColour = Palette::panel;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = &centreAround;
    openUpdateDialog = options.launchAsync();
}

int getUpdateDialogRequestCount()
{
    return dialogRequests.load();
}

} // namespace zarnel::ui
