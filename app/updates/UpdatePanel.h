#pragma once

#include "app/updates/Updater.h"
#include "ui/look/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zarnel::ui
{

/** The content of the update dialog: the shared updater's status in words, the release notes, a
    progress bar while downloading, a link to the release page and two buttons whose meaning
    follows the state. It follows every change message of the updater. */
class UpdatePanel : public juce::Component,
                    public juce::ChangeListener
{
public:
    UpdatePanel();
    ~UpdatePanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Takes the updater's status again and shows it. */
    void refresh();

    void onPrimaryClicked();
    void onSecondaryClicked();

    /** Ends the dialog this panel sits in; it then closes and deletes itself. */
    void closeDialog();

    // Read by tests.
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    const juce::String& getDetail() const noexcept { return detail; }
    double getProgress() const noexcept { return progress; }
    juce::TextButton& getPrimaryButton() noexcept { return primaryButton; }
    juce::TextButton& getSecondaryButton() noexcept { return secondaryButton; }
    juce::HyperlinkButton& getReleasePageLink() noexcept { return releasePageLink; }
    juce::ProgressBar& getProgressBar() noexcept { return progressBar; }
    juce::TextEditor& getNotesEditor() noexcept { return notesEditor; }

private:
    LookAndFeel lookAndFeel;
    std::shared_ptr<updates::Updater> updater;
    updates::Updater::Status status;
    juce::String title, message, detail;
    juce::Rectangle<int> titleArea, messageArea, detailArea;
    juce::TextEditor notesEditor;
    double progress = 0.0;
    juce::ProgressBar progressBar { progress };
    juce::TextButton primaryButton, secondaryButton;
    juce::HyperlinkButton releasePageLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdatePanel)
};

} // namespace zarnel::ui
