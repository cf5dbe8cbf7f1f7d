/*
 * Names a toggle button after its parameter and binds the two; an unknown id leaves the button
 * unbound.
 */
#include "ui/widgets/PowerSwitch.h"

#include "ui/widgets/WidgetStyle.h"

namespace zarnel::ui
{

PowerSwitch::PowerSwitch (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    setName (parameterId);
    getProperties().set ("led", true);
    setTooltip ("Module on/off");
    attachment = attachButton (state, parameterId, *this);
}

} // namespace zarnel::ui
