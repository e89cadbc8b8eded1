#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "PublishedGui.h"

#include <atomic>
#include <memory>

class TarvelinEditorMouseManager;

/*  The base of the editor's components for the patch's GUI objects. It holds
    the object's handle, the value shown and the object's range, and the
    protocol every component follows: each user edition is bracketed by
    startEdition and stopEdition, values go to the object through the range,
    and update shows the object's value unless the user is editing it.

    The bounds and the range are read once, at construction; values and
    colours come from what the engine's thread publishes.
*/
class PluginEditorObject  : public virtual juce::Component
{
public:
    PluginEditorObject (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);
    ~PluginEditorObject() override;

    /** The component that draws and plays an object of the GUI's type; objects
        the editor doesn't draw get a plain one.
    */
    static std::unique_ptr<PluginEditorObject> createTyped (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    /** Called on every editor tick: shows a changed value, unless edited, and
        changed iolets.
    */
    virtual void update();

    /** Freezes the refresh, tells the patch and takes the object's value as the start. */
    void startEdition();
    void stopEdition();

    /** Sends the value at a fraction of the range, the fraction limited to 0..1. */
    void setValueNormalized (float fraction);
    /** The value as a fraction of the range, not limited. */
    float getValueNormalized() const noexcept;

    /** Sends a value in the object's units, limited to the range. */
    void setValueOriginal (float newValue);
    float getValueOriginal() const noexcept;

protected:
    /** Sends a value as it is, without the range. */
    void sendValue (float newValue);

    /** The object's inlet and outlet as Pd draws them, last, over the
        frame's left corners; the IEM components and the atom boxes show them.
    */
    void paintIolets (juce::Graphics& g) const;

    /** Repaints when the object gained or lost its inlet or outlet; after a refresh. */
    void updateIolets();

    PublishedGui gui;
    std::atomic<bool> edited { false };
    float value;
    float minimum;
    float maximum;

private:
    TarvelinEditorMouseManager& mouseManager;
    pd::Gui::Iolets iolets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorObject)
};
