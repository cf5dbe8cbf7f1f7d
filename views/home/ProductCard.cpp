/*
 * Draws one product's card and lays out its open button. The constructor stores the texts, the
 * picture and a callback, which a click on the button runs. A static layout function turns the
 * card's bounds into named boxes, and both painting and resizing call it afresh, so the drawn
 * parts and the button stay in step without a stored layout. The mouse handlers flip one hover
 * flag that only painting reads.
 */
#include "views/home/ZarnelHome.h"

#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

namespace
{
/** The outline of a box: the area inset by half a pixel, never of negative size. */
juce::Rectangle<float> outlineOf (juce::Rectangle<int> area)
{
    // A one-pixel stroke is centred on its path, so the half-pixel inset makes it cover whole
    // pixels and stay inside the area.
    const auto f = area.toFloat();
    return { f.getX() + 0.5f, f.getY() + 0.5f, juce::jmax (0.0f, f.getWidth() - 1.0f), juce::jmax (0.0f, f.getHeight() - 1.0f) };
}

/** Takes the next row of at most this height off the top of what is left. */
juce::Rectangle<int> takeRow (juce::Rectangle<int>& rest, int height)
{
    // Shrinks the caller's rectangle too, so the order of calls sets the order of rows from top to
    // bottom.
    return rest.removeFromTop (juce::jmin (height, rest.getHeight()));
}
} // namespace

ZarnelHome::ProductCard::ProductCard (const juce::String& id, const juce::String& productName, const juce::String& text,
                          const juce::String& productCategory, const juce::Image& picture, std::function<void()> open)
    : productId (id), name (productName), description (text), category (productCategory),
      thumbnail (picture), onOpen (std::move (open))
{
    openButton.getProperties().set ("accent", true);
    openButton.onClick = [this]
    {
        // Calling an empty std::function throws, so a card without a callback ignores the click.
        if (onOpen)
            onOpen();
    };
    addAndMakeVisible (openButton);
}

ZarnelHome::ProductCard::~ProductCard() = default;

ZarnelHome::ProductCard::Layout ZarnelHome::ProductCard::computeLayout (juce::Rectangle<int> bounds)
{
    Layout layout;
    layout.inner = bounds.reduced (12);
    auto rest = layout.inner;
    layout.pictureBox = takeRow (rest, 128);

    const auto box = layout.pictureBox.toFloat();
    layout.pictureArea = { box.getX() + 8.0f, box.getY() + 4.0f,
                           juce::jmax (0.0f, box.getWidth() - 16.0f), juce::jmax (0.0f, box.getHeight() - 8.0f) };

    takeRow (rest, 8);
    layout.categoryRow = takeRow (rest, 14);
    layout.nameRow = takeRow (rest, 22);

    // The 40 pixels are the button's 32 plus a gap of 8. In a card 260 high, inner runs from 12 to
    // 248, the name ends at 184, the description gets 184 to 208 and the button 216 to 248.
    const int descriptionBottom = layout.inner.getBottom() - 40;
    layout.description = { rest.getX(), rest.getY(), rest.getWidth(), juce::jmax (0, descriptionBottom - rest.getY()) };

    const int buttonHeight = juce::jmin (32, layout.inner.getHeight());
    layout.openButton = layout.inner.withTop (layout.inner.getBottom() - buttonHeight);
    return layout;
}

juce::Rectangle<float> ZarnelHome::ProductCard::placePicture (juce::Rectangle<float> area, int imageWidth, int imageHeight)
{
    // Also keeps the divisions below from dividing by zero; the caller takes the empty result as
    // nothing to draw.
    if (imageWidth <= 0 || imageHeight <= 0 || area.isEmpty())
        return {};

    // The smaller ratio fits both sides and keeps the proportions. A 400 by 300 image in a 200 by
    // 120 area gets 0.4, not 0.5, so it becomes 160 by 120 with 20 pixels free on each side.
    const float scale = juce::jmin (area.getHeight() / (float) imageHeight, area.getWidth() / (float) imageWidth);
    const float w = (float) imageWidth * scale, h = (float) imageHeight * scale;
    return { area.getX() + (area.getWidth() - w) * 0.5f, area.getY() + (area.getHeight() - h) * 0.5f, w, h };
}

void ZarnelHome::ProductCard::paint (juce::Graphics& g)
{
    const auto layout = computeLayout (getLocalBounds());

    const auto body = outlineOf (getLocalBounds());
    g.setColour (hovered ? Palette::control : Palette::panel);
    g.fillRoundedRectangle (body, 8.0f);
    g.setColour (hovered ? Palette::accent : Palette::outline);
    g.drawRoundedRectangle (body, 8.0f, 1.0f);

    g.setColour (Palette::background);
    g.fillRoundedRectangle (layout.pictureBox.toFloat(), 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (outlineOf (layout.pictureBox), 6.0f, 1.0f);

    if (thumbnail.isValid())
    {
        const auto target = placePicture (layout.pictureArea, thumbnail.getWidth(), thumbnail.getHeight());
        if (! target.isEmpty())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            // Scaling must come before the move, or the target position would be scaled as well.
            g.drawImageTransformed (thumbnail,
                                    juce::AffineTransform::scale (target.getWidth() / (float) thumbnail.getWidth(),
                                                                  target.getHeight() / (float) thumbnail.getHeight())
                                        .translated (target.getX(), target.getY()));
        }
    }

    g.setColour (Palette::textDim);
    g.setFont (makeFont (10.0f, true).withExtraKerningFactor (0.12f));
    g.drawText (category.toUpperCase(), layout.categoryRow, juce::Justification::centredLeft, true);

    g.setColour (Palette::text);
    g.setFont (makeFont (16.0f, true));
    g.drawText (name, layout.nameRow, juce::Justification::centredLeft, true);

    g.setColour (Palette::textDim);
    g.setFont (makeFont (12.0f, false));
    // Wraps onto at most three lines within the box.
    g.drawFittedText (description, layout.description, juce::Justification::topLeft, 3, 0.0f);
}

void ZarnelHome::ProductCard::resized()
{
    openButton.setBounds (computeLayout (getLocalBounds()).openButton);
}

void ZarnelHome::ProductCard::mouseEnter (const juce::MouseEvent&)
{
    // Hovering changes colours only, so a repaint is enough and no new layout is needed.
    hovered = true;
    repaint();
}

void ZarnelHome::ProductCard::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

} // namespace zarnel::ui
