#pragma once

#include "app/StandaloneWindowHeaders.h"
#include "app/updates/Updater.h"
#include "ui/panels/Toast.h"

#include <memory>

namespace zarnel::app
{

/** The standalone program's main window: JUCE's standalone filter window with the program's
    options menu, a toast for update notices and the reaction to the shared updater's status. */
class Window : public juce::StandaloneFilterWindow,
               public juce::ChangeListener
{
public:
    /** Builds the window and, through JUCE's holder, the processor and its editor. The holder keeps
        its keys in the given settings, which stay owned by the caller (null for none). */
    Window (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings);
    ~Window() override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** The options menu: JUCE's four entries and "Check for Updates...". */
    static juce::PopupMenu buildOptionsMenu();

    /** Acts on a result of the options menu; nothing when the window is gone or the result is 0. */
    static void handleOptionsResult (juce::Component::SafePointer<Window> window, int result);

    /** The processor's standalone flag, set on a standalone processor; false for any other. */
    static bool markRunningStandalone (juce::AudioProcessor* processor);

    /** The toast that shows update notices. */
    const zarnel::ui::Toast& getToast() const noexcept { return toast; }

private:
    void showToast (const juce::String& text, int milliseconds);
    void hideToast();

    std::shared_ptr<zarnel::updates::Updater> updater;
    zarnel::ui::Toast toast;
    int lastSeenState = 0;
    bool lastSeenUserInitiated = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
};

} // namespace zarnel::app
