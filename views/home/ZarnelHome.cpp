/*
 * Builds the home screen's product cards, shows them in a scrolling grid and fits that grid to the
 * window. The cards vector owns the cards, while content only displays them as children, so the
 * two are always emptied and filled together. A rebuild goes from rebuildCards through
 * addCatalogueCard, which renders a picture, to addCard, and ends in layoutCards. Resizing repeats
 * just the last step, so no picture is rendered again.
 */
#include "views/home/ZarnelHome.h"

#include "core/EffectCatalogue.h"
#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Logo.h"
#include "views/farnish/FarnishProductView.h"
#include "views/pedals/PedalFace.h"
#include "views/roruz/RoruzProductView.h"
#include "views/tavrin/TavrinProductView.h"

namespace zarnel::ui
{

namespace
{
/** The card pictures are rendered at twice the size of the screens they show. */
constexpr float pictureScale = 2.0f;
} // namespace

ZarnelHome::ZarnelHome (StrovaneAudioProcessor& p) : processor (p)
{
    setOpaque (true);
    // The false keeps ownership here: content is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    // The component has no size yet, so this lays the cards out in one column; resized() places
    // them properly later.
    rebuildCards();
}

ZarnelHome::~ZarnelHome()
{
    // Takes the tree apart while the cards, content and viewport all still exist.
    content.removeAllChildren();
    viewport.setViewedComponent (nullptr, false);
}

ZarnelHome::ProductCard* ZarnelHome::getCard (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) cards.size()) ? cards[(size_t) index].get() : nullptr;
}

void ZarnelHome::setAmpDesignerThumbnail (juce::Image image)
{
    if (! image.isValid())
        return;

    ampDesignerThumbnail = image;
    // A card's thumbnail is const, so a new picture needs a new card.
    rebuildCards();
}

void ZarnelHome::rebuildCards()
{
    // Children go first, so content never lists a deleted card. Pointers obtained from getCard()
    // dangle after this.
    content.removeAllChildren();
    cards.clear();

    addCard ("strovane", "Strovane",
             "Zarnel's guitar amp designer - voice the amp and cab, shape your tone, and build a full pedalboard in one plugin.",
             "Amp", ampDesignerThumbnail);

    // A negative index means the catalogue has no such effect, and its card is left out. The last
    // loop then skips nothing.
    const int roruz = fx::findEffectIndex ("roruz");
    if (roruz >= 0)
        addCatalogueCard (roruz);

    const int peq = fx::findEffectIndex ("peq");
    if (peq >= 0)
        addCard ("peq", "Farnish",
                 "Best for precise tone surgery - drag bands over a live spectrum, change filter type, and carve space without guessing.",
                 fx::categoryName ((int) fx::getEffectCatalogue()[(size_t) peq].category),
                 FarnishProductView::renderThumbnail (processor.parameters, pictureScale));

    const auto& catalogue = fx::getEffectCatalogue();
    for (int i = 0; i < (int) catalogue.size(); ++i)
        if (catalogue[(size_t) i].category == fx::EffectCategory::EQ)
            addCatalogueCard (i);

    for (int i = 0; i < (int) catalogue.size(); ++i)
        if (catalogue[(size_t) i].category != fx::EffectCategory::EQ && i != roruz)
            addCatalogueCard (i);

    layoutCards();
}

void ZarnelHome::addCard (const juce::String& productId, const juce::String& name, const juce::String& description,
                          const juce::String& category, const juce::Image& thumbnail)
{
    // productId is captured by copy because the reference ends with this call. onOpenProduct is
    // looked up at the click, so it may be set after the cards are built.
    auto card = std::make_unique<ProductCard> (productId, name, description, category, thumbnail, [this, productId]
    {
        if (onOpenProduct)
            onOpenProduct (productId);
    });
    content.addAndMakeVisible (*card);
    cards.push_back (std::move (card));
}

void ZarnelHome::addCatalogueCard (int index)
{
    const auto& entry = fx::getEffectCatalogue()[(size_t) index];
    const juce::String id (entry.id);

    juce::Image picture;
    if (id == "eq")
        picture = TavrinProductView::renderThumbnail (processor.parameters, pictureScale);
    else if (id == "roruz")
        picture = RoruzProductView::renderThumbnail (processor.parameters, pictureScale);
    else
        picture = PedalFace::renderImage (processor.parameters, index, pictureScale);

    // The catalogue's "peq" entry opens as "eq3", since the id "peq" already belongs to the
    // Farnish card.
    addCard (id == "peq" ? juce::String ("eq3") : id, entry.name, entry.description,
             id == "roruz" ? juce::String ("Tools") : juce::String (fx::categoryName ((int) entry.category)), picture);
}

void ZarnelHome::layoutCards()
{
    const int width = viewport.getWidth();
    const int count = (int) cards.size();
    // A width of 1000 gives (1000 - 28) / 274 = 3 columns, and 10 cards then need (10 + 2) / 3 = 4
    // rows.
    const int columns = juce::jmax (1, (width - margin) / columnPitch);
    const int rows = (count + columns - 1) / columns;

    // A window narrower than one column still gets 274 + 28 = 302 px of content, so the cards are
    // never squeezed.
    content.setSize (juce::jmax (width, columns * columnPitch + margin), rows * rowPitch + 68);

    for (int k = 0; k < count; ++k)
        cards[(size_t) k]->setBounds ((k % columns) * columnPitch + margin, (k / columns) * rowPitch + 40,
                                      cardWidth, cardHeight);
}

void ZarnelHome::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);

    g.setColour (Palette::backgroundDeep);
    g.fillRect (0, 0, getWidth(), headerHeight);
    g.setColour (Palette::outline);
    g.fillRect (0, headerHeight - 1, getWidth(), 1);

    drawLogo (g, { 20.0f, 6.0f, 200.0f, 60.0f });

    g.setColour (Palette::text);
    g.setFont (makeFont (18.0f, true));
    g.drawText ("Plugins", juce::Rectangle<int> (28, 84, 240, 28), juce::Justification::centredLeft, true);
}

void ZarnelHome::resized()
{
    // The viewport must be sized first, because layoutCards() reads its width. The limit of 0
    // covers windows shorter than gridTop.
    viewport.setBounds (0, gridTop, getWidth(), juce::jmax (0, getHeight() - gridTop));
    layoutCards();
}

} // namespace zarnel::ui
