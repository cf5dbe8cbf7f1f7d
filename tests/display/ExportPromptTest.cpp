// The track player's question before an export replaces a file that the save dialog did not
// confirm (a name typed without ".wav", or with another extension): a real alert window.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TrackClips.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace zarnel::test;

juce::AlertWindow* currentAlert()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return alert;
    return nullptr;
}

juce::Button* buttonOf (juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            if (button->getButtonText() == text)
                return button;
    return nullptr;
}

TEST (ExportPrompt, AnotherExistingFileIsReplacedOnlyAfterAYes)
{
    ProductProcessor product ("strovane");
    EditorHolder holder (*product.processor);
    auto* editor = dynamic_cast<StrovaneAudioProcessorEditor*> (holder.editor.get());
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& panel = *editor->getFilePlayerPanel();
    product.processor->filePlayer.setClip (makeStrummedClip (1.0, 48000.0));

    const auto folder = freshTestFolder ("export-prompt", "replace");
    const auto existing = folder.getChildFile ("take.wav");
    ASSERT_TRUE (existing.replaceWithText ("an older take"));

    // "take" confirmed by the dialog would write take.wav: asked first; Cancel leaves it alone.
    panel.exportToChosenFile (folder.getChildFile ("take"));
    auto* alert = currentAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Replace take.wav?");
    EXPECT_FALSE (panel.isExporting());
    auto* cancel = buttonOf (*alert, "Cancel");
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([] { return currentAlert() == nullptr; }, 5000));
    pumpMessagesFor (100);
    EXPECT_FALSE (panel.isExporting());
    EXPECT_EQ (existing.loadFileAsString(), "an older take");

    // "take.mp3" the same, and Replace exports over it.
    panel.exportToChosenFile (folder.getChildFile ("take.mp3"));
    alert = currentAlert();
    ASSERT_NE (alert, nullptr);
    auto* replace = buttonOf (*alert, "Replace");
    ASSERT_NE (replace, nullptr);
    replace->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return currentAlert() == nullptr && ! panel.isExporting(); }, 20000));
    EXPECT_EQ (panel.getToast().getMessage(), "Exported take.wav with Track settings");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (existing.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 48000);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_FALSE (folder.getChildFile ("take.mp3").exists());

    // The name the dialog confirmed itself, or a new file, goes ahead without a question.
    panel.exportToChosenFile (existing);
    EXPECT_EQ (currentAlert(), nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel.isExporting(); }, 20000));
    panel.exportToChosenFile (folder.getChildFile ("fresh"));
    EXPECT_EQ (currentAlert(), nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel.isExporting(); }, 20000));
    EXPECT_TRUE (folder.getChildFile ("fresh.wav").existsAsFile());

    editor->removeFromDesktop();
}

} // namespace
