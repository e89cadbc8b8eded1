#pragma once

#include "Object.h"

#include <string>
#include <vector>

namespace pd
{

/*  A handle on one GUI object of the open patch: an IEM GUI, a comment or an
    atom box. Getters read the object's stored state; setters only queue a
    value for the object through the owner's outgoing queue, so a new value
    shows once the queue has been delivered into the engine.
*/
class Gui : public Object
{
public:
    enum class Type
    {
        Invalid = 0,
        SliderHorizontal,
        SliderVertical,
        Toggle,
        Number,
        RadioHorizontal,
        RadioVertical,
        Bang,
        Panel,
        VuMeter,
        Comment,
        AtomNumber,
        AtomSymbol
    };

    /** What an editor shows of the object and the patch may change while it
        runs, as the audio thread publishes it (see GuiSnapshot). Its texts
        and contents keep the room reserved for them: reading never allocates.
    */
    struct Shown
    {
        float value = 0.0f;
        juce::Colour foreground, background;
        std::string symbol;            // a symbol atom box's
        std::vector<float> contents;   // room for an array's values
    };

    Gui (t_object* object, const Patch& patch);

    Type getType() const noexcept  { return type; }

    /** The object's bounds, with a panel's visible area, a comment's text
        area and an atom box's width in place of the engine's rectangle.
    */
    juce::Rectangle<int> getBounds() const override;

    juce::Colour getForegroundColor() const;
    juce::Colour getBackgroundColor() const;

    float getValue() const;
    float getMinimum() const;
    float getMaximum() const;
    int getNumberOfSteps() const;
    int getFontSize() const;

    /** The object's text as the patch stores it (a comment's words). */
    std::string getText() const;

    /** A symbol atom box's symbol; empty for every other type. */
    std::string getSymbol() const;

    /** Gives the room the object's shown state needs, once. */
    void reserveShown (Shown& shown) const;

    /** Reads the shown state; the caller holds the engine lock with the
        owner's instance current.
    */
    void readShown (Shown& shown) const;

    /** Queues a float for the object; nothing for a comment or a symbol atom box. */
    void setValue (float value);

    /** Queues a symbol for a symbol atom box; nothing for every other type. */
    void setSymbol (const std::string& symbol);

private:
    Type detectType() const;

    Type type;
};

} // namespace pd
