#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zarnel::test
{

/** The folder in the build tree where tests leave the pictures they draw. */
juce::File pictureFolder();

/** Writes the image as "<name>.png" into the picture folder; true when the file was written. */
bool writePicture (const juce::Image& image, const juce::String& name);

} // namespace zarnel::test
