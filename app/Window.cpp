#include "app/Window.h"

#include "app/updates/UpdateDialog.h"
#include "core/StrovaneAudioProcessor.h"

namespace zarnel::app
{

namespace
{
enum MenuItem
{
    audioSettingsItem = 1,
    saveStateItem = 2,
    loadStateItem = 3,
    resetStateItem = 4,
    checkForUpdatesItem = 5
};
}

/** The window's notice bubble: a rounded pill near the bottom of the content that shows one line
    and hides itself after its time-out (0 keeps it up). */
class MainToast : public juce::Component,
                  private juce::Timer
{
public:
    MainToast()
    {
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
    }

    void show (juce::Component& parent, const juce::String& text, int milliseconds)
    {
        message = text;

        if (getParentComponent() != &parent)
            parent.addChildComponent (this);

        const auto font = juce::Font (13.5f, juce::Font::bold);
        const auto width = juce::jmin (juce::roundToInt (std::ceil (font.getStringWidthFloat (text))) + 56,
                                       parent.getWidth() - 40);
        setBounds (parent.getWidth() / 2 - width / 2, parent.getHeight() - 56 - 21, width, 42);
        setAlpha (1.0f);
        setVisible (true);
        toFront (false);
        repaint();

        if (milliseconds <= 0)
            stopTimer();
        else
            startTimer (milliseconds);
    }

    void hide()
    {
        stopTimer();
        setVisible (false);
    }

    const juce::String& getMessage() const { return message; }

    void paint (juce::Graphics& g) override
    {
        const auto r = juce::Rectangle<float> (1.0f, 1.0f, juce::jmax (getWidth() - 2.0f, 0.0f),
                                               juce::jmax (getHeight() - 2.0f, 0.0f));
        g.setColour (juce::Colour (0xf5101418));
        g.fillRoundedRectangle (r, 8.0f);
        g.setColour (juce::Colour (0xb3e0a040));
        g.drawRoundedRectangle (r, 8.0f, 1.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (13.5f, juce::Font::bold));
        g.drawFittedText (message, juce::Rectangle<int> (18, 0, juce::jmax (getWidth() - 36, 0), getHeight()),
                          juce::Justification::centred, 1, 0.8f);
    }

private:
    void timerCallback() override { hide(); }

    juce::String message;
};

Window::Window (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, backgroundColour, settings, false, {}, nullptr, {}, false),
      updater (zarnel::updates::Updater::getShared()),
      toast (std::make_unique<MainToast>())
{
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    updater->addChangeListener (this);
    changeListenerCallback (nullptr);
}

Window::~Window()
{
    updater->removeChangeListener (this);
    toast.reset();
    updater.reset();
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
            showToast ("Checking for updates...", 0);
            break;

        case Updater::upToDate:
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

            if (status.userInitiated || status.release.version.isNotEmpty())
                zarnel::ui::showUpdateDialog (*this);
            break;
    }
}

void Window::showToast (const juce::String& text, int milliseconds)
{
    if (auto* parent = getContentComponent())
        toast->show (*parent, text, milliseconds);
}

void Window::hideToast()
{
    toast->hide();
}

juce::Component& Window::getToastComponent()
{
    return *toast;
}

juce::String Window::getToastText() const
{
    return toast->getMessage();
}

} // namespace zarnel::app
