#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The standalone program's home screen: a header with the brand mark and the caption "Plugins",
    and under it a scrolling grid with one card per product of the suite. A card's "Open" hands its
    product id to onOpenProduct. The card pictures are rendered from the processor's parameters
    whenever the cards are built, never while painting. */
class ZarnelHome : public juce::Component
{
public:
    /** One card of the home screen: a still picture of the product's screen, its category, name
        and description, and an "Open" button. Everything but the hover state is fixed when the card
        is made; a card without a picture keeps the same layout. */
    class ProductCard : public juce::Component
    {
    public:
        ProductCard (const juce::String& productId, const juce::String& name, const juce::String& description,
                     const juce::String& category, const juce::Image& thumbnail, std::function<void()> onOpen);
        ~ProductCard() override;

        /** Where the parts of a card of these bounds go, in the card's own coordinates. */
        struct Layout
        {
            juce::Rectangle<int> inner;          // the bounds less 12 px on every side
            juce::Rectangle<int> pictureBox;     // the framed box at the top of the inner area
            juce::Rectangle<float> pictureArea;  // the box less 8 px left and right, 4 px top and bottom
            juce::Rectangle<int> categoryRow, nameRow, description, openButton;
        };
        static Layout computeLayout (juce::Rectangle<int> bounds);

        /** Where a picture of this size is drawn in the area: scaled to fit with its aspect ratio
            kept and centred; empty for an empty picture or area. */
        static juce::Rectangle<float> placePicture (juce::Rectangle<float> area, int imageWidth, int imageHeight);

        const juce::String productId, name, description, category;
        const juce::Image thumbnail;
        const std::function<void()> onOpen;

        bool isHovered() const noexcept { return hovered; }
        juce::TextButton& getOpenButton() noexcept { return openButton; }

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        bool hovered = false;
        juce::TextButton openButton { "Open" };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductCard)
    };

    explicit ZarnelHome (StrovaneAudioProcessor& processor);
    ~ZarnelHome() override;

    /** Called with a product id when the user opens that product; empty until the editor sets it. */
    std::function<void (const juce::String&)> onOpenProduct;

    /** Keeps a valid picture of the amp designer for its card and builds every card again; an
        invalid picture is ignored. */
    void setAmpDesignerThumbnail (juce::Image image);

    /** Deletes every card and builds them again, pictures included, in the fixed order. */
    void rebuildCards();
    /** Sizes the content to the viewport's width and places the cards in the grid. */
    void layoutCards();

    int getNumCards() const noexcept { return (int) cards.size(); }
    ProductCard* getCard (int index) const noexcept;
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }
    const juce::Image& getAmpDesignerThumbnail() const noexcept { return ampDesignerThumbnail; }

    static constexpr int headerHeight = 72, gridTop = 112;
    static constexpr int cardWidth = 260, cardHeight = 290, columnPitch = 274, rowPitch = 304, margin = 28;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void addCard (const juce::String& productId, const juce::String& name, const juce::String& description,
                  const juce::String& category, const juce::Image& thumbnail);
    void addCatalogueCard (int catalogueIndex);

    StrovaneAudioProcessor& processor;
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<ProductCard>> cards;
    juce::Image ampDesignerThumbnail;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarnelHome)
};

} // namespace zarnel::ui
