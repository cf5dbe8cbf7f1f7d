// The amp designer's editor as a host shows it: the built "strovane" bundle is loaded through
// JUCE's VST3 hosting, its editor is put in a window on a virtual display, and the pixels are
// judged from a grab of the X screen (the hosted editor paints in an X window of its own, so a
// snapshot on the host side would show only a placeholder).

#include "HostSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>


namespace
{
const HostBuild* findBuild (const char* id)
{
    for (const auto& build : hostBuilds)
        if (juce::String (build.id) == id)
            return &build;
    return nullptr;
}

/** The screen's pixels inside a rectangle, read from the X server. */
juce::Image grabScreen (juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    XSync (display, False);
    if (XImage* grab = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (XGetPixel (grab, x, y) & 0xffffffu))));
        XDestroyImage (grab);
    }
    XCloseDisplay (display);
    return image;
}

bool near (juce::Colour a, juce::uint32 argb, int tolerance)
{
    const juce::Colour b (argb);
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** The plain window a host puts a plug-in's editor in. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editor)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setBounds (40, 30, editor.getWidth(), editor.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
};
} // namespace

TEST (HostedEditor, TheAmpDesignerPaintsItsFrameInTheHostsWindow)
{
    const auto* build = findBuild ("strovane");
    ASSERT_NE (build, nullptr);

    zarnel::host::PluginLoader loader;
    juce::String error;
    ASSERT_TRUE (loader.scan (*build, error)) << error;
    auto instance = loader.instantiate (48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1180);
    EXPECT_EQ (editor->getHeight(), 620);

    {
        HostWindow window (*editor);
        pumpMessages (2500);

        const auto screenArea = window.getScreenBounds();
        ASSERT_EQ (screenArea.getWidth(), 1180);
        const auto grab = grabScreen (screenArea);
        ASSERT_TRUE (grab.isValid());

        const auto folder = juce::File (ZARNEL_PICTURE_DIR);
        folder.createDirectory();
        auto file = folder.getChildFile ("editor-strovane-hosted.png");
        file.deleteFile();
        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream (grab, *stream);

        // The house colours where the frame puts them, not the host's magenta.
        EXPECT_TRUE (near (grab.getPixelAt (260, 50), 0xff0a0b0d, 2)) << "header";
        EXPECT_TRUE (near (grab.getPixelAt (600, 63), 0xff2a2f37, 2)) << "header line";
        EXPECT_TRUE (near (grab.getPixelAt (600, 99), 0xff2a2f37, 2)) << "strip line";
        EXPECT_TRUE (near (grab.getPixelAt (600, 360), 0xff111317, 2)) << "page background between the rows of panels";
        EXPECT_TRUE (near (grab.getPixelAt (60, 99), 0xffe3a65a, 2)) << "the AMP tab's underline";

        int accent = 0;
        for (int y = 0; y < 63; ++y)
            for (int x = 0; x < 220; ++x)
                accent += near (grab.getPixelAt (x, y), 0xffe3a65a, 3) ? 1 : 0;
        EXPECT_GT (accent, 50) << "the logo's amber disc";

        window.removeChildComponent (editor.get());
    }

    instance->editorBeingDeleted (editor.get());
    editor.reset();
    instance.reset();
}
