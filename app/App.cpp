/*
 * Runs the standalone program from launch to exit: initialise() settles whether this process
 * carries on as the user's instance, then picks the kind of run from the command line, and only a
 * normal run gets a window. The window works on the settings file owned here, so it is destroyed
 * before the settings are saved or closed. Quit signals end in systemRequestedQuit(), which stores
 * the processor's state first. Runs that end early leave the window null, which the later methods
 * check.
 */
#include "app/App.h"

#include "app/AppSettings.h"
#include "app/AudioDevices.h"
#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/LegacyFiles.h"
#include "app/QuitSignals.h"
#include "app/Window.h"
#include "app/updates/Updater.h"
#include "core/DetachedThread.h"

namespace zarnel::app
{

namespace
{
void postQuit()
{
    // Posting the quit lets the background check's thread ask for it, and a request made inside
    // initialise() waits until the message loop handles it.
    juce::MessageManager::callAsync ([] { juce::JUCEApplicationBase::quit(); });
}

class App : public juce::JUCEApplication
{
public:
    App()
    {
        setUpAppSettings (settings);
    }

    ~App() override
    {
        // The window holds a pointer to the user settings file that closeFiles() deletes, so it
        // goes first. After a normal shutdown() it is already null.
        window.reset();
        settings.closeFiles();
    }

    const juce::String getApplicationName() override { return "Zarnel"; }
    const juce::String getApplicationVersion() override { return "1.1.0"; }

    // JUCE's own single-instance lock is shared by every user on this system and its message
    // passing does nothing here, so the program's own channel keeps it to one instance per user.
   #if JUCE_LINUX || JUCE_BSD
    bool moreThanOneInstanceAllowed() override { return true; }
   #else
    bool moreThanOneInstanceAllowed() override { return false; }
   #endif

    void initialise (const juce::String& commandLine) override
    {
       #if JUCE_LINUX || JUCE_BSD
        channel = std::make_unique<InstanceChannel> (InstanceChannel::defaultFolder(), [this] (const juce::String& line)
        {
            anotherInstanceStarted (line);
        });

        // Only a process that found the lock held leaves here. With the role "alone" it carries
        // on, so an unusable folder never stops the program from starting.
        if (channel->getRole() == InstanceChannel::Role::second)
        {
            channel->sendLine (commandLine);
            channel.reset();
            quit();
            return;
        }

        quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
       #endif

        switch (chooseRunKind (commandLine))
        {
            case RunKind::quitAtOnce:
                postQuit();
                return;

            case RunKind::backgroundCheck:
            {
                const auto backgroundCheck = []
                {
                    zarnel::updates::Updater::runBackgroundCheck();
                    postQuit();
                };

                // Without a thread the check runs here, so that the run still ends.
                if (! zarnel::launchDetached (backgroundCheck))
                    backgroundCheck();

                return;
            }

            case RunKind::normal:
                break;
        }

        removeLegacyFiles();

        window = std::make_unique<Window> ("Zarnel",
                                           juce::LookAndFeel::getDefaultLookAndFeel()
                                               .findColour (juce::ResizableWindow::backgroundColourId),
                                           settings.getUserSettings());
        Window::markRunningStandalone (window->getAudioProcessor());
        chooseDeviceTypeWhenNoneFound (window->getDeviceManager());
        window->setVisible (true);
    }

    void shutdown() override
    {
        // Destroying the window writes its position into the settings, so the save has to come
        // after it.
        window.reset();
        settings.saveIfNeeded();
       #if JUCE_LINUX || JUCE_BSD
        quitSignals.reset();
        channel.reset();
       #endif
    }

    void anotherInstanceStarted (const juce::String&) override
    {
        restoreWindow();
    }

    void systemRequestedQuit() override
    {
        // No window means no processor state to save, as during a background check.
        if (window == nullptr)
        {
            quit();
            return;
        }

        window->pluginHolder->savePluginState();

        // Cancelled dialogs close asynchronously, so the quit is tried again after 100 ms, and
        // again while any are still open. The timer looks the application up afresh because it may
        // be gone by then.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

    void restoreWindow()
    {
        // Another launch can be reported while this process runs a background check, which has no
        // window.
        if (window == nullptr)
            return;

        window->setMinimised (false);
        window->toFront (true);
    }

private:
    juce::ApplicationProperties settings;
    std::unique_ptr<Window> window;
   #if JUCE_LINUX || JUCE_BSD
    std::unique_ptr<InstanceChannel> channel;
    std::unique_ptr<QuitSignals> quitSignals;
   #endif
};
} // namespace

juce::JUCEApplicationBase* createApplication()
{
    return new App();
}

} // namespace zarnel::app
