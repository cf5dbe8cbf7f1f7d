/*
 * Saves images as PNG files in a folder fixed at compile time, creating it on demand.
 */
#include "tests/support/Pictures.h"

namespace zarnel::test
{

juce::File pictureFolder()
{
    return juce::File (ZARNEL_PICTURE_DIR);
}

bool writePicture (const juce::Image& image, const juce::String& name)
{
    if (! image.isValid())
        return false;

    const auto folder = pictureFolder();
    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so an older picture must go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    // Flushing first lets the status include errors from buffered bytes.
    return png.writeImageToStream (image, stream) && (stream.flush(), stream.getStatus().wasOk());
}

} // namespace zarnel::test
