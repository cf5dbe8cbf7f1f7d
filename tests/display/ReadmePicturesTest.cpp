// The README's picture of the standalone program's main window as it opens: the title bar with
// its options button over the home screen. `cmake --build build --target readme_pictures`
// copies it into docs/.

#include "app/AppSettings.h"
#include "app/Window.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

TEST (ReadmePictures, MainWindow)
{
    zarnel::test::ScopedBuildProduct hub ("hub");
    juce::PropertiesFile settings (zarnel::app::appSettingsOptions());
    {
        zarnel::app::Window window ("Zarnel",
                                    juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                    &settings);
        zarnel::app::Window::markRunningStandalone (window.getAudioProcessor());
        window.setVisible (true);
        // The pointer of a fresh virtual display rests in its middle, over a card: away with it,
        // so that no card shows hovered.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
        zarnel::test::pumpMessagesFor (200);

        ASSERT_NE (window.getContentComponent(), nullptr);
        const auto picture = window.createComponentSnapshot (window.getLocalBounds());
        EXPECT_GT (picture.getHeight(), window.getContentComponent()->getHeight()); // the title bar is in it
        EXPECT_TRUE (zarnel::test::writePicture (picture, "readme-main-window"));
    }
    zarnel::test::pumpMessagesFor (20);
}
