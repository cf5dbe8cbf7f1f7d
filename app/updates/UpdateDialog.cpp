#include "app/updates/UpdateDialog.h"

#include <atomic>

namespace zarnel::ui
{

namespace
{
std::atomic<int> dialogRequests { 0 };
}

void showUpdateDialog (juce::Component&)
{
    ++dialogRequests;
}

int getUpdateDialogRequestCount()
{
    return dialogRequests.load();
}

} // namespace zarnel::ui
