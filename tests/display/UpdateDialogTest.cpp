// The update dialog: what it shows in every state of the updater, its layout, its buttons, and
// that there is only ever one of it.

#include "app/updates/UpdateDialog.h"
#include "app/updates/UpdatePanel.h"

#include "tests/app/UpdaterTestSupport.h"
#include "tests/support/Pictures.h"

namespace zarnel::ui
{
namespace
{
using updates::Updater;

// Fixture for tests that plant a status in the shared updater and pump the message loop until the
// panel shows it. No test needs a real release or a running download.
class UpdateDialog : public test::UpdaterFixture
{
protected:
    void SetUp() override
    {
        UpdaterFixture::SetUp();
        // A check was made just now, so the updater's first pass uses no network.
        writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));
        // Obtained after the setting is written, because the first pass reads it.
        updater = Updater::getShared();
        mainWindow.setBounds (100, 100, 900, 600);
        // The first pass must be over before a test plants a status, or its result could replace
        // that status. If this fails, GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE (test::runMessagesUntil ([this] { return updater->getStatus().state == Updater::upToDate; }));
    }

    void TearDown() override
    {
        // Null is normal here: some tests never open a dialog, and one closes it itself.
        if (auto* dialog = openUpdateDialog.getComponent())
            dialog->exitModalState (0);
        // Leaving the modal state doesn't destroy the dialog at once, so messages are pumped until
        // the global pointer clears. The next test must start with no dialog open.
        test::runMessagesUntil ([] { return openUpdateDialog == nullptr; }, 3000);
        // Let go only after the dialog has gone, and before the base fixture takes down what the
        // updater was set up with.
        updater.reset();
        UpdaterFixture::TearDown();
    }

    static updates::ReleaseInfo release (const juce::String& version, int build, juce::int64 size)
    {
        updates::ReleaseInfo r;
        r.version = version;
        r.build = build;
        r.notes = "Faster tuner.\nA new reverb for the amp designer.\nFixes for the track player.";
        r.page = juce::URL ("https://127.0.0.1/download.html");
        r.installer = juce::URL::createWithoutParsing ("https://127.0.0.1/Zarnel.sh");
        r.installerName = "Zarnel-" + version + ".sh";
        r.installerSize = size;
        r.sha256 = juce::String::repeatedString ("0", 64);
        return r;
    }

    // Fields without an argument, such as downloadFile and userInitiated, keep their defaults.
    // Tests that need a file set it on the returned copy.
    static Updater::Status statusOf (Updater::State state, const updates::ReleaseInfo& r, juce::int64 bytes = 0,
                                     const juce::String& error = {})
    {
        Updater::Status s;
        s.state = state;
        s.release = r;
        s.bytesDownloaded = bytes;
        s.error = error;
        return s;
    }

    // Goes through the same entry point as the application. Returns null when no dialog opened or
    // its content is something else, so callers assert on the result before using it, and use it
    // only while the dialog is open.
    UpdatePanel* openPanel()
    {
        showUpdateDialog (mainWindow);
        auto* dialog = openUpdateDialog.getComponent();
        return dialog != nullptr ? dynamic_cast<UpdatePanel*> (dialog->getContentComponent()) : nullptr;
    }

    // The same instance the panel follows, which is why setStatus here reaches a panel that was
    // never handed an updater.
    std::shared_ptr<Updater> updater;
    juce::Component mainWindow { "main" };
};

// 70 * 1048576 bytes, so the panel's text comes out as exactly "70.0 MB".
constexpr juce::int64 seventyMegabytes = 73400320;

// One panel goes through all the rows in order, so a button, link or text left over from the
// previous state fails the next row.
TEST_F (UpdateDialog, ShowsEveryStateAsItsRowSays)
{
    struct Row
    {
        const char* picture;
        Updater::Status status;
        const char* title;
        // An empty primary means two things: the button has no text and it is hidden.
        juce::String message, detail, primary, secondary;
        bool notes, progressBar, link;
        // Downloaded bytes over installer size, or -1 when the size isn't known. Half of
        // seventyMegabytes gives 0.5. It is compared even in rows where the bar is hidden.
        double progress;
    };

    const auto newer = release ("1.2.0", 90, seventyMegabytes);
    // Carries the version the dialog reports as installed, so the message can't contrast two
    // versions, and has no size, so the download size line stays empty.
    const auto sameNumbers = release ("1.1.0", 82, 0);
    // The two failed rows differ in whether the status carries a release: without one the check
    // failed, with one the download did. Versions are shown without their last zero, "1.2.0" as
    // "1.2". In the row without a size, 3 * 1048576 + 104858 = 3250586 bytes, which is shown as
    // "3.1 MB" with no total.
    const Row rows[] = {
        { "update-dialog-idle", statusOf (Updater::idle, {}), "Checking for updates", "Looking for a newer version of Zarnel...", "", "", "Close", false, false, false, -1.0 },
        { "update-dialog-checking", statusOf (Updater::checking, newer), "Checking for updates", "Looking for a newer version of Zarnel...", "", "", "Close", false, false, false, 0.0 },
        { "update-dialog-up-to-date", statusOf (Updater::upToDate, {}), "You're up to date", "Zarnel 1.1 is the latest version.", "", "", "Close", false, false, false, -1.0 },
        { "update-dialog-available", statusOf (Updater::available, newer), "Update available", "Zarnel 1.2 is ready to download. You have 1.1.", "Download size: 70.0 MB", "Download", "Later", true, false, true, 0.0 },
        { "update-dialog-available-same-version", statusOf (Updater::available, sameNumbers), "Update available", "A new update for Zarnel 1.1 is ready to download.", "", "Download", "Later", true, false, true, -1.0 },
        { "update-dialog-downloading", statusOf (Updater::downloading, newer, seventyMegabytes / 2), "Downloading update", "Zarnel 1.2", "35.0 MB of 70.0 MB", "", "Cancel", true, true, true, 0.5 },
        { "update-dialog-downloading-no-size", statusOf (Updater::downloading, sameNumbers, 3 * 1048576 + 104858), "Downloading update", "Zarnel 1.1", "3.1 MB", "", "Cancel", true, true, true, -1.0 },
        { "update-dialog-ready", statusOf (Updater::readyToInstall, newer, seventyMegabytes), "Ready to install", "Zarnel 1.2 has been downloaded.", "Zarnel will close and the installer will open.", "Install Now", "Later", true, false, true, 1.0 },
        { "update-dialog-check-failed", statusOf (Updater::failed, {}, 0, "Couldn't reach 127.0.0.1 for updates."), "Couldn't check for updates", "Couldn't reach 127.0.0.1 for updates.", "", "Try Again", "Close", false, false, false, -1.0 },
        { "update-dialog-download-failed", statusOf (Updater::failed, newer, 0, "The downloaded file didn't pass its integrity check. Please try again."), "Download failed", "The downloaded file didn't pass its integrity check. Please try again.", "", "Try Again", "Close", false, false, true, 0.0 },
    };

    UpdatePanel panel;
    for (const auto& row : rows)
    {
        updater->setStatus (row.status);
        // Rows can share their texts, so wait for the change message to pass first.
        test::runMessagesUntil ([] { return false; }, 50);
        // Fatal, unlike the checks below: if the panel never reaches this row, they would all be
        // reading the previous one.
        ASSERT_TRUE (test::runMessagesUntil ([&] { return panel.getTitle() == row.title && panel.getMessage() == row.message; })) << row.picture;

        EXPECT_EQ (panel.getDetail(), row.detail) << row.picture;
        EXPECT_EQ (panel.getPrimaryButton().isVisible(), row.primary.isNotEmpty()) << row.picture;
        EXPECT_EQ (panel.getPrimaryButton().getButtonText(), row.primary) << row.picture;
        EXPECT_EQ (panel.getSecondaryButton().getButtonText(), row.secondary) << row.picture;
        EXPECT_EQ (panel.getNotesEditor().isVisible(), row.notes) << row.picture;
        EXPECT_EQ (panel.getProgressBar().isVisible(), row.progressBar) << row.picture;
        EXPECT_EQ (panel.getReleasePageLink().isVisible(), row.link) << row.picture;
        EXPECT_DOUBLE_EQ (panel.getProgress(), row.progress) << row.picture;

        EXPECT_TRUE (test::writePicture (panel.createComponentSnapshot (panel.getLocalBounds()), row.picture));
    }
}

// The expected bounds share a side margin of 22: the secondary button ends at 358 + 100 = 458 =
// 480 - 22, and the primary ends at 350, 8 before it. The notes end at 128 + 126 = 254, 14 above
// the row at 268.
TEST_F (UpdateDialog, ButtonsAndLinkSitOnTheBottomRow)
{
    UpdatePanel panel;
    updater->setStatus (statusOf (Updater::available, release ("1.2.0", 90, seventyMegabytes)));
    ASSERT_TRUE (test::runMessagesUntil ([&] { return panel.getTitle() == "Update available"; }));

    EXPECT_EQ (panel.getWidth(), 480);
    EXPECT_EQ (panel.getHeight(), 320);
    EXPECT_EQ (panel.getSecondaryButton().getBounds(), juce::Rectangle<int> (358, 268, 100, 32));
    EXPECT_EQ (panel.getPrimaryButton().getBounds(), juce::Rectangle<int> (226, 268, 124, 32));
    EXPECT_EQ (panel.getReleasePageLink().getBounds(), juce::Rectangle<int> (22, 268, 140, 32));
    EXPECT_EQ (panel.getReleasePageLink().getURL().toString (false), "https://127.0.0.1/download.html");
    // A property that was never set reads as a void var, which converts to false, so a missing
    // flag fails here too.
    EXPECT_TRUE (panel.getPrimaryButton().getProperties()["accent"]);

    // Notes fill what is left between the detail line and the bottom row.
    EXPECT_EQ (panel.getNotesEditor().getBounds(), juce::Rectangle<int> (22, 128, 436, 126));

    // Small sizes never give negative areas.
    panel.setSize (30, 20);
    // Two margins of 22 already exceed the width of 30, so plain subtraction would give 30 - 44 =
    // -14.
    EXPECT_GE (panel.getNotesEditor().getWidth(), 0);
    // The whole panel is now 20 high, less than the 32 of the button row.
    EXPECT_GE (panel.getSecondaryButton().getHeight(), 0);
}

TEST_F (UpdateDialog, CancelKeepsTheDialogOpenAndOffersTheUpdateAgain)
{
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);

    auto downloading = statusOf (Updater::downloading, release ("1.2.0", 90, seventyMegabytes), 1000);
    // A real file on disk, so that cancelling has something to delete.
    downloading.downloadFile = temporary.getChildFile ("partial.sh");
    downloading.downloadFile.replaceWithText ("partial");
    updater->setStatus (downloading);
    ASSERT_TRUE (test::runMessagesUntil ([&] { return panel->getTitle() == "Downloading update"; }));

    // The secondary button is Cancel only while downloading; in other states it reads Close or
    // Later. triggerClick delivers the click through the message loop, so its effect is waited
    // for.
    panel->getSecondaryButton().triggerClick();
    ASSERT_TRUE (test::runMessagesUntil ([&] { return panel->getTitle() == "Update available"; }));
    EXPECT_NE (openUpdateDialog.getComponent(), nullptr);
    EXPECT_EQ (updater->getStatus().state, Updater::available);
    // The local copy still holds the path after the updater has moved on, and exists() asks the
    // disk again.
    EXPECT_FALSE (downloading.downloadFile.exists());
}

TEST_F (UpdateDialog, SecondShowOnlyRaisesTheOpenDialog)
{
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    auto* dialog = openUpdateDialog.getComponent();
    EXPECT_EQ (dialog->getName(), "Zarnel Updates");
    const auto where = dialog->getScreenBounds();

    // The count shows that the second call did arrive, so the unchanged dialog below isn't just a
    // call that went nowhere.
    const auto requests = getUpdateDialogRequestCount();
    showUpdateDialog (mainWindow);
    EXPECT_EQ (getUpdateDialogRequestCount(), requests + 1);
    EXPECT_EQ (openUpdateDialog.getComponent(), dialog);
    EXPECT_EQ (dialog->getContentComponent(), panel);
    EXPECT_EQ (dialog->getScreenBounds(), where);

    // Counts the windows on the desktop as well, because a second dialog that openUpdateDialog
    // doesn't point to would pass the checks above.
    int dialogs = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
            ++dialogs;
    EXPECT_EQ (dialogs, 1);
}

TEST_F (UpdateDialog, CloseEndsTheDialogAndTryAgainChecksOrDownloads)
{
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);

    // A failure without a release, so Try Again has only a check to repeat.
    updater->setStatus (statusOf (Updater::failed, {}, 0, "Couldn't reach 127.0.0.1 for updates."));
    ASSERT_TRUE (test::runMessagesUntil ([&] { return panel->getTitle() == "Couldn't check for updates"; }));
    panel->getPrimaryButton().triggerClick();
    // Waits for any state other than failed, since the new check may already have moved past
    // checking when the condition is tested.
    EXPECT_TRUE (test::runMessagesUntil ([&] { return updater->getStatus().state != Updater::failed; }));
    EXPECT_TRUE (updater->getStatus().userInitiated);

    // A failed installer start keeps the dialog open with the message that names the file.
    const auto file = temporary.getChildFile ("Zarnel-1.2.bin");
    file.replaceWithText ("not a program");
    // The size of 13 is the length of "not a program", so the release agrees with the file on
    // disk.
    auto ready = statusOf (Updater::readyToInstall, release ("1.2.0", 90, 13));
    ready.downloadFile = file;
    // The check started by Try Again has to finish first, or its result could replace the status
    // planted next.
    test::runMessagesUntil ([&] { return updater->getStatus().state != Updater::checking; });
    updater->setStatus (ready);
    ASSERT_TRUE (test::runMessagesUntil ([&] { return panel->getTitle() == "Ready to install"; }));
    panel->getPrimaryButton().triggerClick();
    // The status still carries its release, so the failure appears under the download title
    // although it was the start that failed.
    ASSERT_TRUE (test::runMessagesUntil ([&] { return panel->getTitle() == "Download failed"; }));
    EXPECT_EQ (panel->getMessage(), "Couldn't start the installer. You can run it yourself from " + file.getFullPathName());
    EXPECT_NE (openUpdateDialog.getComponent(), nullptr);
    // The application may quit only once the installer has started.
    EXPECT_EQ (quitCount.load(), 0);

    // In the failed state the secondary button is Close, which ends the dialog, unlike Cancel
    // during a download.
    panel->getSecondaryButton().triggerClick();
    EXPECT_TRUE (test::runMessagesUntil ([] { return openUpdateDialog == nullptr; }));
}

} // namespace
} // namespace zarnel::ui
