// Which screen the editor shows (the home screen, the amp designer or one product view), which
// product the processor runs, and the editor size that suits the screen in plug-in builds.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/BuildIdentity.h"
#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"

namespace
{
bool isStandalone()
{
    return juce::String (zarnel::getBuildProductId()) == "hub";
}

/** Clears the owner before the view goes, so nothing reaches a view being deleted. */
template <typename View>
void destroy (std::unique_ptr<View>& owner)
{
    auto doomed = std::move (owner);
    doomed.reset();
}

/** Builds a new view of one kind on the processor, replacing the old one only once the new one
    exists; in the standalone program its logo returns to the home screen. */
template <typename View, typename... Args>
View& replaceView (std::unique_ptr<View>& owner, StrovaneAudioProcessorEditor& editor, Args&&... args)
{
    auto view = std::make_unique<View> (std::forward<Args> (args)...);
    if (isStandalone())
        view->onLogoClicked = [&editor] { editor.showHome(); };

    auto old = std::move (owner);
    owner = std::move (view);
    old.reset();
    return *owner;
}
} // namespace

//==============================================================================
void StrovaneAudioProcessorEditor::buildHome()
{
    if (! isStandalone())
        return;

    home = std::make_unique<zarnel::ui::ZarnelHome> (processor);
    home->onOpenProduct = [this] (const juce::String& productId) { openProduct (productId); };
    addAndMakeVisible (*home);
}

void StrovaneAudioProcessorEditor::openStartScreen()
{
    if (home != nullptr)
        home->setAmpDesignerThumbnail (renderAmpPagePicture());

    if (isStandalone())
        showHome();
    else
        openProduct (zarnel::getBuildProductId());
}

bool StrovaneAudioProcessorEditor::hasProductView() const noexcept
{
    return pedalView != nullptr || farnishView != nullptr || tavrinView != nullptr || roruzView != nullptr;
}

bool StrovaneAudioProcessorEditor::isViewShowing() const
{
    return (home != nullptr && home->isVisible()) || hasProductView();
}

void StrovaneAudioProcessorEditor::layoutScreens()
{
    if (home != nullptr)
    {
        home->setBounds (getLocalBounds());
        if (home->isVisible())
            home->toFront (false);
    }

    for (juce::Component* view : { (juce::Component*) pedalView.get(), (juce::Component*) farnishView.get(),
                                   (juce::Component*) tavrinView.get(), (juce::Component*) roruzView.get() })
        if (view != nullptr)
        {
            view->setBounds (getLocalBounds());
            view->toFront (false);
        }
}

void StrovaneAudioProcessorEditor::destroyProductViews()
{
    destroy (pedalView);
    destroy (farnishView);
    destroy (tavrinView);
    destroy (roruzView);
}

//==============================================================================
void StrovaneAudioProcessorEditor::openProduct (const juce::String& productId)
{
    if (productId == "strovane")
        showAmpDesigner();
    else if (productId == "peq")
        showFarnishView();
    else if (productId == "eq")
        showTavrinView();
    else if (productId == "roruz")
        showRoruzView();
    else if (productId == "eq3")
        showPedalProduct ("peq");
    else
        showPedalProduct (productId);
}

void StrovaneAudioProcessorEditor::showHome()
{
    if (! isStandalone())
        return;

    processor.productIndex.exchange (-1);
    destroyProductViews();

    if (home != nullptr)
    {
        home->setVisible (true);
        home->toFront (false);
    }

    setMouseCursor (juce::MouseCursor::NormalCursor);
    fitToContent();
    resized();
}

void StrovaneAudioProcessorEditor::showAmpDesigner()
{
    processor.productIndex.exchange (-1);
    destroyProductViews();

    if (home != nullptr)
        home->setVisible (false);

    fitToContent();
    resized();
    grabKeyboardFocus();
}

namespace
{
/** Shows a product view: the product index first, then the other views go and the home screen
    hides, then the new view is built, shown and the editor fitted to it. A negative index (an
    entry the catalogue lacks) changes nothing. */
template <typename View, typename DestroyOthers, typename... Args>
void showProductScreen (StrovaneAudioProcessorEditor& editor, StrovaneAudioProcessor& processor, int index,
                        std::unique_ptr<View>& owner, DestroyOthers&& destroyOthers, Args&&... viewArgs)
{
    if (index < 0)
        return;

    processor.productIndex.exchange (index);
    destroyOthers();

    if (auto* home = editor.getHome())
        home->setVisible (false);

    auto& view = replaceView (owner, editor, std::forward<Args> (viewArgs)...);
    editor.addAndMakeVisible (view);
    editor.fitToContent();
    view.setBounds (editor.getLocalBounds());
    view.toFront (false);
}
} // namespace

void StrovaneAudioProcessorEditor::showPedalProduct (const juce::String& catalogueId)
{
    const int index = zarnel::fx::findEffectIndex (catalogueId);
    showProductScreen (*this, processor, index, pedalView,
                       [this] { destroy (farnishView); destroy (tavrinView); destroy (roruzView); }, processor, index);
}

void StrovaneAudioProcessorEditor::showFarnishView()
{
    showProductScreen (*this, processor, zarnel::fx::findEffectIndex ("peq"), farnishView,
                       [this] { destroy (pedalView); destroy (tavrinView); destroy (roruzView); }, processor);
}

void StrovaneAudioProcessorEditor::showTavrinView()
{
    showProductScreen (*this, processor, zarnel::fx::findEffectIndex ("eq"), tavrinView,
                       [this] { destroy (pedalView); destroy (farnishView); destroy (roruzView); }, processor);
}

void StrovaneAudioProcessorEditor::showRoruzView()
{
    showProductScreen (*this, processor, zarnel::fx::findEffectIndex ("roruz"), roruzView,
                       [this] { destroy (pedalView); destroy (farnishView); destroy (tavrinView); }, processor);
}

//==============================================================================
void StrovaneAudioProcessorEditor::fitToContent()
{
    // The standalone window keeps its size whatever is shown.
    if (isStandalone())
        return;

    struct Fit
    {
        int minWidth, minHeight, width, height;
    };

    Fit fit { 960, 520, defaultWidth, defaultHeight };
    if (roruzView != nullptr)
        fit = { 880, 560, 1080, 640 };
    else if (farnishView != nullptr)
        fit = { 800, 520, 1180, 680 };
    else if (tavrinView != nullptr)
        fit = { 720, 480, 920, 560 };
    else if (pedalView != nullptr)
    {
        const auto preferred = pedalView->getPreferredSize();
        fit = { 640, 560, preferred.getWidth(), preferred.getHeight() };
    }
    else if (filePlayerPanel != nullptr && filePlayerPanel->isExpanded())
        fit.height = heightWithTrackPanel;

    setResizeLimits (fit.minWidth, fit.minHeight, 8192, 8192);
    setSize (fit.width, fit.height);
}
