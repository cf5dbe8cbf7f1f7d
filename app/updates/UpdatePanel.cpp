#include "app/updates/UpdatePanel.h"

namespace zarnel::ui
{

namespace
{
juce::String megabytes (juce::int64 bytes)
{
    return juce::String ((double) bytes / 1048576.0, 1) + " MB";
}
} // namespace

UpdatePanel::UpdatePanel()
    : updater (updates::Updater::getShared())
{
    notesEditor.setName ({});
    notesEditor.setMultiLine (true, true);
    notesEditor.setReadOnly (true);
    notesEditor.setCaretVisible (false);
    notesEditor.setScrollbarsShown (true);
    notesEditor.setFont (makeFont (12.5f, false));
    notesEditor.setColour (juce::TextEditor::backgroundColourId, Palette::control);
    notesEditor.setColour (juce::TextEditor::textColourId, Palette::text);
    notesEditor.setColour (juce::TextEditor::outlineColourId, Palette::outline);
    notesEditor.setColour (juce::TextEditor::focusedOutlineColourId, Palette::outline);
    addChildComponent (notesEditor);

    progressBar.setColour (juce::ProgressBar::backgroundColourId, Palette::control);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, Palette::accent);
    progressBar.setPercentageDisplay (false);
    addChildComponent (progressBar);

    primaryButton.getProperties().set ("accent", true);
    primaryButton.onClick = [this] { onPrimaryClicked(); };
    addChildComponent (primaryButton);

    secondaryButton.onClick = [this] { onSecondaryClicked(); };
    addAndMakeVisible (secondaryButton);

    releasePageLink.setButtonText ("View release page");
    releasePageLink.setURL ({});
    releasePageLink.setFont (makeFont (12.0f, false), false, juce::Justification::centredLeft);
    releasePageLink.setColour (juce::HyperlinkButton::textColourId, Palette::accent);
    addChildComponent (releasePageLink);

    setLookAndFeel (&lookAndFeel);
    updater->addChangeListener (this);
    setSize (480, 320);
    refresh();
}

UpdatePanel::~UpdatePanel()
{
    updater->removeChangeListener (this);
    setLookAndFeel (nullptr);
    removeAllChildren();
}

void UpdatePanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void UpdatePanel::refresh()
{
    using Updater = updates::Updater;

    status = updater->getStatus();
    const auto& release = status.release;
    const auto running = Updater::getCurrentVersion();
    const auto current = updates::formatVersionForDisplay (running);
    const auto offered = updates::formatVersionForDisplay (release.version);
    const auto sameNumbers = ! updates::isNewerVersionNumber (release.version, running)
                             && ! updates::isNewerVersionNumber (running, release.version);

    juce::String newTitle, newMessage, newDetail, primaryText;
    juce::String secondaryText = "Close";
    bool showProgress = false, notesAllowed = false;
    bool showLink = ! release.page.isEmpty();

    switch (status.state)
    {
        case Updater::idle:
        case Updater::checking:
            newTitle = "Checking for updates";
            newMessage = "Looking for a newer version of Zarnel...";
            showLink = false;
            break;

        case Updater::upToDate:
            newTitle = "You're up to date";
            newMessage = "Zarnel " + current + " is the latest version.";
            break;

        case Updater::available:
            newTitle = "Update available";
            newMessage = sameNumbers ? "A new update for Zarnel " + current + " is ready to download."
                                     : "Zarnel " + offered + " is ready to download. You have " + current + ".";
            if (release.installerSize > 0)
                newDetail = "Download size: " + megabytes (release.installerSize);
            primaryText = "Download";
            secondaryText = "Later";
            notesAllowed = true;
            break;

        case Updater::downloading:
            newTitle = "Downloading update";
            newMessage = "Zarnel " + offered;
            newDetail = release.installerSize < 1 ? megabytes (status.bytesDownloaded)
                                                  : megabytes (status.bytesDownloaded) + " of " + megabytes (release.installerSize);
            secondaryText = "Cancel";
            notesAllowed = true;
            showProgress = true;
            break;

        case Updater::readyToInstall:
            newTitle = "Ready to install";
            newMessage = "Zarnel " + offered + " has been downloaded.";
            newDetail = "Zarnel will close and the installer will open.";
            primaryText = "Install Now";
            secondaryText = "Later";
            notesAllowed = true;
            break;

        case Updater::failed:
            newTitle = release.version.isNotEmpty() ? "Download failed" : "Couldn't check for updates";
            newMessage = status.error;
            primaryText = "Try Again";
            break;
    }

    title = newTitle;
    message = newMessage;
    detail = newDetail;

    const auto showNotes = notesAllowed && release.notes.isNotEmpty();
    if (notesEditor.getText() != release.notes)
        notesEditor.setText (release.notes, false);
    notesEditor.setVisible (showNotes);

    progress = release.installerSize >= 1
                   ? juce::jlimit (0.0, 1.0, (double) status.bytesDownloaded / (double) release.installerSize)
                   : -1.0;
    progressBar.setVisible (showProgress);

    primaryButton.setButtonText (primaryText);
    primaryButton.setVisible (primaryText.isNotEmpty());
    secondaryButton.setButtonText (secondaryText);

    releasePageLink.setURL (release.page);
    releasePageLink.setVisible (showLink);

    resized();
    repaint();
}

void UpdatePanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panel);

    g.setColour (Palette::text);
    g.setFont (makeFont (19.0f, true));
    g.drawText (title, titleArea, juce::Justification::centredLeft, true);

    g.setFont (makeFont (13.5f, false));
    g.drawFittedText (message, messageArea, juce::Justification::topLeft, 2, 1.0f);

    g.setColour (Palette::textDim);
    g.setFont (makeFont (12.5f, false));
    g.drawFittedText (detail, detailArea, juce::Justification::topLeft, 2, 1.0f);
}

void UpdatePanel::resized()
{
    // Each trim clamps at zero size.
    auto area = getLocalBounds().withTrimmedLeft (22).withTrimmedRight (22).withTrimmedTop (20).withTrimmedBottom (20);

    auto row = area.removeFromBottom (32);
    secondaryButton.setBounds (row.removeFromRight (100));
    row.removeFromRight (8);
    if (primaryButton.isVisible())
        primaryButton.setBounds (row.removeFromRight (124));
    releasePageLink.setBounds (row.removeFromLeft (140));

    area.removeFromBottom (14);
    titleArea = area.removeFromTop (28);
    area.removeFromTop (8);
    messageArea = area.removeFromTop (36);
    detailArea = detail.isNotEmpty() ? area.removeFromTop (36) : juce::Rectangle<int>();

    if (progressBar.isVisible())
    {
        progressBar.setBounds (area.removeFromTop (10));
        area.removeFromTop (12);
    }

    notesEditor.setBounds (area);
}

void UpdatePanel::onPrimaryClicked()
{
    using Updater = updates::Updater;

    switch (status.state)
    {
        case Updater::available:
            updater->startDownload();
            break;

        case Updater::readyToInstall:
            if (updater->launchInstaller())
                closeDialog();
            break;

        case Updater::failed:
            if (status.release.installerName.isEmpty())
                updater->checkNow();
            else
                updater->startDownload();
            break;

        case Updater::idle:
        case Updater::checking:
        case Updater::upToDate:
        case Updater::downloading:
            break;
    }
}

void UpdatePanel::onSecondaryClicked()
{
    if (status.state == updates::Updater::downloading)
        updater->cancelDownload();
    else
        closeDialog();
}

void UpdatePanel::closeDialog()
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (0);
}

} // namespace zarnel::ui
