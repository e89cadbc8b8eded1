#include "GuiVuMeter.h"
#include "GuiBang.h"
#include "TarvLookAndFeel.h"

#include <cmath>

namespace
{
    // The object's corner inside the engine's rectangle, which has margins.
    constexpr float left = 1.0f, top = 2.0f;
    constexpr int marginsAcross = 3, marginsAlong = 5;
    constexpr int scaleGap = 2;

    // Bold, as Pd writes the scale in its font weight, like the labels.
    juce::Font scaleFontOf (const pd::Gui::Label& label)
    {
        return getMonospacedBoldFont().withPointHeight ((float) std::max (1, label.fontSize));
    }

    // Pd writes only some of the scale's marks.
    std::string scaleTextAt (int led)
    {
        return ((led + 2) & 3) != 0 || led == pd::Gui::ledCount + 1 ? pd::Gui::getVuScaleText (led) : std::string();
    }
}

GuiVuMeter::GuiVuMeter (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse),
      meter (gui.getVuMeter()),
      width (getWidth() - marginsAcross),
      height (getHeight() - marginsAlong),
      label (gui.getLabel())
{
    if (! meter.scale)
        return;

    // The scale lies to the right of the object: the component takes it in.
    const auto font = scaleFontOf (label);
    float widest = 0.0f;

    for (int led = 1; led <= pd::Gui::ledCount + 1; ++led)
        widest = std::max (widest, font.getStringWidthFloat (scaleTextAt (led)));

    setSize (getWidth() + scaleGap + (int) std::ceil (widest) + 1, getHeight());
}

void GuiVuMeter::update()
{
    gui.refresh();
    const auto current = gui.getVuMeter();

    if (current != meter)
    {
        meter = current;
        repaint();
    }
}

float GuiVuMeter::getLedY (int led) const noexcept
{
    const auto step = meter.ledSize + 1;
    return top - (float) (step / 2) + (float) (step * (pd::Gui::ledCount + 1 - led));
}

void GuiVuMeter::paint (juce::Graphics& g)
{
    const juce::Rectangle<int> base (0, 0, width + marginsAcross, height + marginsAlong);
    const auto background = gui.getBackgroundColor();
    const auto quarter = (float) (width / 4);

    g.setColour (background);
    g.fillRect (base);

    // Tk's lines on whole pixels: a line t pixels wide at y covers the rows from y - t / 2 on.
    const auto line = [&g] (int x0, int x1, int y, int thickness)
    {
        g.fillRect (x0, y - thickness / 2, x1 - x0, thickness);
    };

    for (int led = 1; led <= pd::Gui::ledCount; ++led)
    {
        g.setColour (pd::Gui::getVuLedColour (led));
        line ((int) (left + quarter) + 1, (int) (left + (float) width - quarter), (int) getLedY (led), meter.ledSize);
    }

    // The background covers the LEDs above the RMS level, its edges included.
    const auto coverLeft = (int) left + width / 4 - 1, coverRight = (int) left + width - width / 4 + 1;
    g.setColour (background);
    g.fillRect (coverLeft, (int) top - 1, coverRight - coverLeft + 1, (meter.ledSize + 1) * (pd::Gui::ledCount - meter.rms) + 1);

    if (meter.peak > 0)
    {
        const auto y = (int) top + (meter.ledSize + 1) * (pd::Gui::ledCount + 1 - meter.peak) - (meter.ledSize + 1) / 2;
        g.setColour (pd::Gui::getVuLedColour (meter.peak));
        line ((int) left, (int) left + width + 1, y, meter.ledSize + 1);
    }

    if (meter.scale)
        paintScale (g);

    iem::paintBorder (g, base);
}

// Each mark's text begins beside its LED, its middle at the LED's height.
void GuiVuMeter::paintScale (juce::Graphics& g) const
{
    const auto font = scaleFontOf (label);
    const auto x = (int) left + width + 4;
    const auto lineHeight = (int) std::ceil (font.getHeight());
    const auto half = (meter.ledSize + 1) / 2;

    g.setFont (font);
    g.setColour (label.colour);

    for (int led = 1; led <= pd::Gui::ledCount + 1; ++led)
    {
        const auto middle = (int) getLedY (led) + half;
        g.drawText (scaleTextAt (led), x, middle - lineHeight / 2, getWidth() - x, lineHeight,
                    juce::Justification::centredLeft, false);
    }
}
