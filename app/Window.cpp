/*
 * Extends JUCE's standalone window with its own options menu and with notices about updates. Menu
 * choices go to the updater or to JUCE's handler, and the updater answers through change
 * broadcasts. changeListenerCallback() then reads the current status and turns it into a toast or
 * the update dialog. The last status handled is remembered, so that repeated broadcasts of it do
 * not open the dialog again.
 */
#include "app/Window.h"

#include "app/updates/UpdateDialog.h"
#include "core/StrovaneAudioProcessor.h"

namespace zarnel::app
{

namespace
{
// Values 1 to 4 are the ones JUCE's handleMenuResult() acts on, so they must keep their numbers. 0
// is not used because a dismissed menu returns it.
enum MenuItem
{
    audioSettingsItem = 1,
    saveStateItem = 2,
    loadStateItem = 3,
    resetStateItem = 4,
    checkForUpdatesItem = 5
};
}

Window::Window (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, backgroundColour, settings, false, {}, nullptr, {}, false),
      updater (zarnel::updates::Updater::getShared())
{
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    updater->addChangeListener (this);
    // The shared updater may have changed state before this window began to listen, so its present
    // status is handled once by hand.
    changeListenerCallback (nullptr);
}

Window::~Window()
{
    // The updater is shared with other users, so it must not keep a pointer to a destroyed window.
    updater->removeChangeListener (this);
    // The toast goes with the members, then the updater is released; JUCE's window part stores
    // the window position and deletes the holder.
}

juce::PopupMenu Window::buildOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (audioSettingsItem, "Audio/MIDI Settings...");
    menu.addSeparator();
    menu.addItem (saveStateItem, "Save current state...");
    menu.addItem (loadStateItem, "Load a saved state...");
    menu.addSeparator();
    menu.addItem (resetStateItem, "Reset to default state");
    menu.addSeparator();
    menu.addItem (checkForUpdatesItem, "Check for Updates...");
    return menu;
}

void Window::buttonClicked (juce::Button* button)
{
    // The menu answers later, and the window may be closed in the meantime; the safe pointer is
    // then null and the result is ignored.
    juce::Component::SafePointer<Window> safeThis (this);
    buildOptionsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                                      [safeThis] (int result) { handleOptionsResult (safeThis, result); });
}

void Window::handleOptionsResult (juce::Component::SafePointer<Window> window, int result)
{
    if (window == nullptr || result == 0)
        return;

    if (result == checkForUpdatesItem)
    {
        window->updater->checkNow();
        return;
    }

    window->handleMenuResult (result);

    // The reset makes a new processor, which must know again that it runs standalone.
    if (result == resetStateItem)
        markRunningStandalone (window->getAudioProcessor());
}

bool Window::markRunningStandalone (juce::AudioProcessor* processor)
{
    // The cast gives null for a null pointer as well as for another processor type, and both
    // return false.
    if (auto* strovane = dynamic_cast<StrovaneAudioProcessor*> (processor))
    {
        strovane->runningStandalone.store (true);
        return true;
    }

    return false;
}

void Window::changeListenerCallback (juce::ChangeBroadcaster*)
{
    using Updater = zarnel::updates::Updater;

    const auto status = updater->getStatus();

    // Both values must match for a skip: when a background check becomes one the user asked for,
    // the state is the same but the notice is still due.
    if ((int) status.state == lastSeenState && status.userInitiated == lastSeenUserInitiated)
        return;

    lastSeenState = (int) status.state;
    lastSeenUserInitiated = status.userInitiated;

    auto* parent = getContentComponent();

    if (parent == nullptr)
        return;

    switch (status.state)
    {
        case Updater::idle:
            break;

        case Updater::checking:
            // A duration of 0 keeps the toast up until something replaces or hides it.
            showToast ("Checking for updates...", 0);
            break;

        case Updater::upToDate:
            // Only a user who asked is told that there is nothing new.
            if (status.userInitiated)
                showToast ("No updates available. Zarnel "
                               + zarnel::updates::formatVersionForDisplay (Updater::getCurrentVersion())
                               + " is the latest version.",
                           3500);
            break;

        case Updater::available:
        {
            hideToast();
            const auto announce = updater->shouldAnnounce (status.release);

            // A release found in the background opens the dialog only if the updater wants it
            // announced; a check by the user opens it regardless.
            if (announce || status.userInitiated)
                zarnel::ui::showUpdateDialog (*this);
            break;
        }

        case Updater::downloading:
            hideToast();

            if (status.userInitiated)
                zarnel::ui::showUpdateDialog (*this);
            break;

        case Updater::readyToInstall:
            hideToast();
            zarnel::ui::showUpdateDialog (*this);
            break;

        case Updater::failed:
            hideToast();

            // A background check that fails before any release is known stays silent. Once the
            // status names a version, the failure is shown even if the user did not start it.
            if (status.userInitiated || status.release.version.isNotEmpty())
                zarnel::ui::showUpdateDialog (*this);
            break;
    }
}

void Window::showToast (const juce::String& text, int milliseconds)
{
    if (auto* parent = getContentComponent())
        toast.show (*parent, text, milliseconds);
}

void Window::hideToast()
{
    // Hidden at once, with no fade: a show that keeps the toast up stops its timer and any fade,
    // then it goes.
    if (auto* parent = toast.getParentComponent())
        toast.show (*parent, toast.getMessage(), 0);

    toast.setVisible (false);
}

} // namespace zarnel::app
