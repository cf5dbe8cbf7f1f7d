/*
 * Checks the standalone window around the plugin: its options menu, what the menu results set off,
 * and how updater statuses turn into toasts and update dialogs. The fixture points the shared
 * updater at a local server that never replies, so a check stays open and the tests publish
 * outcomes themselves. A status is delivered before publish() returns; the tests then read the
 * window's toast or the running count of dialog requests. The updater and its environment are
 * shared across tests, so the fixture clears the status at the start and puts the environment back
 * at the end.
 */
#include "app/AppSettings.h"
#include "app/AudioDevices.h"
#include "app/Window.h"
#include "app/updates/UpdateDialog.h"
#include "app/updates/Updater.h"
#include "app/updates/UpdaterEnvironment.h"
#include "tests/app/ScriptedHttpServer.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

namespace
{
using zarnel::app::Window;
using Updater = zarnel::updates::Updater;

// Members are initialised from top to bottom, and the order matters: savedEnvironment is copied
// before useSilentServer() changes the original, and that function needs silentServer for its URL.
struct MainWindow : ::testing::Test
{
    zarnel::test::ScopedBuildProduct hub { "hub" };
    // A requested check asks a manifest server that never answers, so the check stays open
    // until the test publishes its outcome.
    zarnel::test::ScriptedHttpServer silentServer { [] (const auto&, const auto&) { return zarnel::test::ScriptedReply::hanging(); } };
    zarnel::updates::UpdaterEnvironment savedEnvironment = zarnel::updates::updaterEnvironment();
    std::shared_ptr<Updater> updater = useSilentServer();
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<Window> window;

    void SetUp() override
    {
        // Deletes a real folder under the user's home, so the fixture relies on the temporary home
        // that the test program sets up. Settings left by an earlier test would otherwise carry
        // over.
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Zarnel").deleteRecursively();
        // The status is cleared and delivered while there is no window, so the new one doesn't
        // react to the outcome of the previous test.
        updater->setStatus ({});
        updater->dispatchPendingMessages();
        settings = std::make_unique<juce::PropertiesFile> (zarnel::app::appSettingsOptions());
        window = std::make_unique<Window> ("Zarnel", juce::Colours::darkgrey, settings.get());
        window->setVisible (true);
        zarnel::test::pumpMessagesFor (50);
    }

    void TearDown() override
    {
        // Dialogs and menus go first, with time for their callbacks while the window exists. The
        // window goes before the settings, as it was given a plain pointer to them and the fixture
        // is their owner.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::PopupMenu::dismissAllActiveMenus();
        zarnel::test::pumpMessagesFor (50);
        window.reset();
        settings.reset();
        zarnel::test::pumpMessagesFor (20);
        zarnel::updates::updaterEnvironment() = savedEnvironment;
    }

    std::shared_ptr<Updater> useSilentServer()
    {
        // A reference to the shared environment, so the changes reach the updater. The test server
        // speaks plain HTTP on this machine, hence the loopback setting.
        auto& environment = zarnel::updates::updaterEnvironment();
        environment.loopbackHttpCountsAsSecure = true;
        environment.manifestUrl = silentServer.url ("/downloads/manifest.json");
        return Updater::getShared();
    }

    // An empty version stands for no release, with build 0 and no installer name; "1.2" comes with
    // build 90 and an installer. The dispatch at the end lets callers check the window without
    // pumping.
    void publish (Updater::State state, bool userInitiated, const juce::String& version = {}, juce::int64 bytes = 0)
    {
        Updater::Status status;
        status.state = state;
        status.userInitiated = userInitiated;
        status.release.version = version;
        status.release.build = version.isEmpty() ? 0 : 90;
        status.release.installerName = version.isEmpty() ? juce::String() : "ZarnelSetup.exe";
        status.bytesDownloaded = bytes;
        updater->setStatus (status);
        updater->dispatchPendingMessages();
    }

    // The parent is compared too, because a toast left on a replaced content component could still
    // call itself visible.
    bool toastShows (const juce::String& text) const
    {
        auto& toast = window->getToast();
        return toast.isVisible() && toast.getParentComponent() == window->getContentComponent()
            && toast.getMessage() == text;
    }

    static juce::DialogWindow* findDialog (const juce::String& name)
    {
        // Searches the desktop's top-level windows by exact name. Being static, the function can
        // be used in lambdas that capture nothing.
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
                if (dialog->getName() == name)
                    return dialog;

        return nullptr;
    }
};
} // namespace

TEST (OptionsMenu, HasJucesFourEntriesAndTheUpdateCheck)
{
    // A null text marks a separator, whose id 0 isn't compared. Rows are matched by position, so a
    // changed order fails as well.
    const struct
    {
        int id;
        const char* text;
    } expected[] = {
        { 1, "Audio/MIDI Settings..." }, { 0, nullptr }, { 2, "Save current state..." }, { 3, "Load a saved state..." },
        { 0, nullptr }, { 4, "Reset to default state" }, { 0, nullptr }, { 5, "Check for Updates..." },
    };

    const auto menu = Window::buildOptionsMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    size_t row = 0;

    while (it.next())
    {
        // Stops a menu that is too long from reading past the table; the count after the loop
        // catches one that is too short. As row goes up before the checks, the separator and item
        // checks report rows from 1.
        ASSERT_LT (row, std::size (expected));
        const auto& item = it.getItem();
        const auto& want = expected[row++];

        if (want.text == nullptr)
        {
            EXPECT_TRUE (item.isSeparator) << row;
            continue;
        }

        EXPECT_FALSE (item.isSeparator) << row;
        EXPECT_EQ (item.itemID, want.id);
        EXPECT_EQ (item.text, want.text);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        EXPECT_EQ (item.subMenu, nullptr);
    }

    EXPECT_EQ (row, std::size (expected));
}

TEST_F (MainWindow, HasAllTitleBarButtonsAndShowsItsMenuFromTheOptionsButton)
{
    EXPECT_EQ (window->getName(), "Zarnel");
    EXPECT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_NE (window->getMaximiseButton(), nullptr);
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_GT (window->getMinimiseButton()->getX(), window->getWidth() / 2); // on the right

    juce::Button* options = nullptr;

    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == "Options")
                options = button;

    ASSERT_NE (options, nullptr);
    // Calls the handler directly in place of a mouse click; the dismissal below returns true only
    // if a menu was open.
    window->buttonClicked (options);
    zarnel::test::pumpMessagesFor (100);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (MainWindow, MenuResultsReachJucesHandlingAndTheUpdater)
{
    juce::Component::SafePointer<Window> safe (window.get());
    auto& holder = *window->pluginHolder;

    {
        SCOPED_TRACE ("0: dismissed");
        const auto components = juce::Desktop::getInstance().getNumComponents();
        Window::handleOptionsResult (safe, 0);
        zarnel::test::pumpMessagesFor (50);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), components);
        EXPECT_EQ (updater->getStatus().state, Updater::idle);
    }
    {
        SCOPED_TRACE ("1: audio and MIDI settings");
        Window::handleOptionsResult (safe, 1);
        EXPECT_TRUE (zarnel::test::pumpMessagesUntil ([] { return findDialog ("Audio/MIDI Settings") != nullptr; }, 2000));
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        EXPECT_TRUE (zarnel::test::pumpMessagesUntil ([] { return findDialog ("Audio/MIDI Settings") == nullptr; }, 2000));
    }
    for (const auto result : { 2, 3 })
    {
        SCOPED_TRACE ("2, 3: save and load a state file");
        // Cleared first, so a chooser found afterwards comes from this result and not from the
        // round before.
        holder.stateFileChooser.reset();
        Window::handleOptionsResult (safe, result);
        EXPECT_NE (holder.stateFileChooser, nullptr);
        zarnel::test::pumpMessagesFor (100);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        zarnel::test::pumpMessagesFor (100);
    }
    {
        SCOPED_TRACE ("4: reset to the default state, still running standalone");
        ASSERT_TRUE (Window::markRunningStandalone (window->getAudioProcessor()));
        // Puts filterState into the settings, so that its absence after the reset proves
        // something.
        holder.savePluginState();
        ASSERT_TRUE (settings->containsKey ("filterState"));
        // A mark on the old processor's state tells it from the new one (which may reuse its memory).
        auto* before = dynamic_cast<StrovaneAudioProcessor*> (window->getAudioProcessor());
        ASSERT_NE (before, nullptr);
        before->parameters.state.setProperty ("oldProcessor", true, nullptr);

        Window::handleOptionsResult (safe, 4);

        auto* after = dynamic_cast<StrovaneAudioProcessor*> (window->getAudioProcessor());
        ASSERT_NE (after, nullptr);
        EXPECT_FALSE (after->parameters.state.hasProperty ("oldProcessor"));
        // The flag was set on the old processor, so finding it here shows that the reset marks the
        // new one too.
        EXPECT_TRUE (after->runningStandalone.load());
        EXPECT_FALSE (settings->containsKey ("filterState"));
        EXPECT_NE (window->getContentComponent(), nullptr);
    }
    {
        SCOPED_TRACE ("5: check for updates");
        Window::handleOptionsResult (safe, 5);
        const auto status = updater->getStatus();
        EXPECT_EQ (status.state, Updater::checking);
        EXPECT_TRUE (status.userInitiated);
    }
    {
        SCOPED_TRACE ("after the window is gone");
        // Back to idle first, so that a result 5 acted on without a window would show up as
        // checking.
        publish (Updater::idle, false);
        window.reset();
        EXPECT_EQ (safe.getComponent(), nullptr);

        for (const auto result : { 1, 4, 5 })
            Window::handleOptionsResult (safe, result);

        zarnel::test::pumpMessagesFor (50);
        EXPECT_EQ (updater->getStatus().state, Updater::idle);
        EXPECT_EQ (findDialog ("Audio/MIDI Settings"), nullptr);
    }
}

TEST_F (MainWindow, ARequestedCheckShowsItsProgressAndOutcome)
{
    window->handleOptionsResult (window.get(), 5);
    updater->dispatchPendingMessages();
    EXPECT_TRUE (toastShows ("Checking for updates..."));

    // Kept up until replaced.
    EXPECT_FALSE (window->getToast().isTimerRunning());
    zarnel::test::pumpMessagesFor (400);
    EXPECT_TRUE (toastShows ("Checking for updates..."));

    // Taken before the status is published, so the measured time covers the whole life of the
    // toast. Unsigned subtraction stays right even if the millisecond counter wraps.
    const auto start = juce::Time::getMillisecondCounter();
    publish (Updater::upToDate, true);
    const auto message = juce::String ("No updates available. Zarnel 1.1 is the latest version.");
    EXPECT_TRUE (toastShows (message));
    EXPECT_TRUE (window->getToast().isTimerRunning());

    auto& toast = window->getToast();
    const auto content = window->getContentComponent()->getLocalBounds();
    EXPECT_EQ (toast.getHeight(), 42);
    // The middle of the toast lies 56 pixels above the bottom of the content, and 21 is half its
    // height. With a content height of 600 the middle is at 544 and the bottom edge at 565.
    EXPECT_EQ (toast.getBottom(), content.getHeight() - 56 + 21);
    EXPECT_NEAR (toast.getBounds().getCentreX(), content.getCentreX(), 1);
    zarnel::test::writePicture (window->createComponentSnapshot (window->getLocalBounds()), "main-window-up-to-date");

    EXPECT_TRUE (zarnel::test::pumpMessagesUntil ([&toast] { return ! toast.isVisible(); }, 6000));
    const auto shown = juce::Time::getMillisecondCounter() - start;
    EXPECT_GE (shown, 3400u);
    EXPECT_LT (shown, 5000u);
}

TEST_F (MainWindow, ScheduledOutcomesShowNoToast)
{
    const auto dialogs = zarnel::ui::getUpdateDialogRequestCount();
    publish (Updater::upToDate, false);
    EXPECT_FALSE (window->getToast().isVisible());
    publish (Updater::failed, false);
    EXPECT_FALSE (window->getToast().isVisible());
    EXPECT_EQ (zarnel::ui::getUpdateDialogRequestCount(), dialogs);
}

// One window goes through the rows in order, and what a row does depends on those before it.
// Release 1.2 opens a dialog when first announced, not when announced again after idle, but once
// more when found by hand. Progress of a running download opens nothing, and readyToInstall opens
// one only the first time.
TEST_F (MainWindow, OpensTheUpdateDialogByStateAndUserRequest)
{
    const struct
    {
        Updater::State state;
        bool userInitiated;
        const char* version;
        juce::int64 bytes;
        int dialogs;
        const char* why;
    } steps[] = {
        { Updater::available, false, "1.2", 0, 1, "a new release is announced" },
        { Updater::idle, false, "", 0, 0, "idle" },
        { Updater::available, false, "1.2", 0, 0, "the same release again" },
        { Updater::available, true, "1.2", 0, 1, "found by hand" },
        { Updater::downloading, true, "1.2", 0, 1, "download asked for by the user" },
        { Updater::downloading, true, "1.2", 4096, 0, "download progress" },
        { Updater::downloading, true, "1.2", 8192, 0, "more progress" },
        { Updater::downloading, false, "1.2", 8192, 0, "a download nobody asked to see" },
        { Updater::readyToInstall, false, "1.2", 8192, 1, "ready to install" },
        { Updater::readyToInstall, false, "1.2", 8192, 0, "the same pair again" },
        { Updater::failed, false, "", 0, 0, "a scheduled check failed" },
        { Updater::failed, true, "", 0, 1, "a requested check failed" },
        { Updater::failed, false, "1.2", 0, 1, "a download failed" },
        { Updater::checking, true, "1.2", 0, 0, "checking" },
        { Updater::upToDate, true, "", 0, 0, "up to date, with its toast timed" },
        { Updater::available, true, "1.3", 0, 1, "a newer release, found by hand" },
        { Updater::upToDate, false, "", 0, 0, "nothing new" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.why);
        const auto before = zarnel::ui::getUpdateDialogRequestCount();
        publish (step.state, step.userInitiated, step.version, step.bytes);
        EXPECT_EQ (zarnel::ui::getUpdateDialogRequestCount() - before, step.dialogs);

        // Relies on the order of Updater::State, where checking and upToDate come before
        // available. The requested upToDate row leaves a timed toast up, which the 1.3 row after
        // it has to take down.
        if (step.state >= Updater::available)
        {
            EXPECT_FALSE (window->getToast().isVisible());
            EXPECT_FALSE (window->getToast().isTimerRunning());
        }
    }

    // A release found by hand counts as announced.
    const std::unique_ptr<juce::PropertiesFile> maker (Updater::openSettings());
    // publish() gives a named release build 90, so version "1.3" is recorded as "1.3-build.90".
    EXPECT_EQ (maker->getValue ("announcedVersion"), "1.3-build.90");
}

TEST_F (MainWindow, AStatusKnownBeforeTheWindowIsActedOnAtOnce)
{
    window.reset();
    // Delivered while no window exists. The next window has to ask for the status while it is
    // being built, as nothing is pumped or dispatched before the check.
    publish (Updater::checking, true);

    window = std::make_unique<Window> ("Zarnel", juce::Colours::darkgrey, settings.get());
    EXPECT_TRUE (toastShows ("Checking for updates..."));
}

TEST_F (MainWindow, OffersAlsaAndJackAndNamesATypeWithNoDeviceFound)
{
    auto& devices = window->getDeviceManager();
    juce::StringArray types;

    for (auto* type : devices.getAvailableDeviceTypes())
        types.add (type->getTypeName());

    EXPECT_TRUE (types.contains ("ALSA")) << types.joinIntoString (", ");
    EXPECT_TRUE (types.contains ("JACK")) << types.joinIntoString (", ");

    // The machine may have no sound hardware, so the test asks for a current type that is among
    // the listed ones, not for a particular one.
    zarnel::app::chooseDeviceTypeWhenNoneFound (devices);
    EXPECT_TRUE (types.contains (devices.getCurrentAudioDeviceType()));

    // A chosen type stays.
    const auto chosen = devices.getCurrentAudioDeviceType();
    zarnel::app::chooseDeviceTypeWhenNoneFound (devices);
    EXPECT_EQ (devices.getCurrentAudioDeviceType(), chosen);
}
