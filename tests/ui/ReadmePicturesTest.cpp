// The README's pictures of the amp designer and of one pedal view, as a user sees them when the
// plug-in opens. `cmake --build build --target readme_pictures` copies them into docs/.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"

using namespace zarnel::test;

namespace
{
/** Opens the editor of a build and writes its picture; returns the picture. */
juce::Image writeEditorPicture (const std::string& productId, const juce::String& name)
{
    ProductProcessor product (productId);
    EditorHolder holder (*product.processor);
    if (holder.editor == nullptr)
        return {};

    const auto picture = snapshot (*holder.editor);
    EXPECT_TRUE (writePicture (picture, name));
    return picture;
}
} // namespace

TEST (ReadmePictures, AmpDesigner)
{
    const auto picture = writeEditorPicture ("strovane", "readme-amp-designer");
    EXPECT_EQ (picture.getWidth(), StrovaneAudioProcessorEditor::defaultWidth);
    EXPECT_EQ (picture.getHeight(), StrovaneAudioProcessorEditor::defaultHeight);
}

TEST (ReadmePictures, PedalView)
{
    const auto picture = writeEditorPicture ("delay", "readme-pedal-view");
    EXPECT_TRUE (picture.isValid());
    EXPECT_GT (countPaintedPixels (picture), picture.getWidth() * picture.getHeight() / 2);
}
