#pragma once

#include "Atom.h"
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
        AtomSymbol,
        Graph,
        AtomList
    };

    /** One array of a graph, as the patch holds it now. */
    struct Array
    {
        enum class Style { points, polygon, bezier };

        std::string name;
        bool nameShown = true;
        bool editable = true;
        Style style = Style::polygon;
        int lineWidth = 1;
        std::vector<float> values;

        bool operator== (const Array& other) const
        {
            return name == other.name && nameShown == other.nameShown && editable == other.editable
                && style == other.style && lineWidth == other.lineWidth && values == other.values;
        }
    };

    /** What a graph's edges stand for: the index at its left and right, the value at its top and bottom. */
    struct GraphRange
    {
        float left = 0.0f, right = 1.0f, top = 1.0f, bottom = -1.0f;
    };

    /** A label as the patch shows it beside its object. */
    struct Label
    {
        std::string text;            // empty when the object shows none
        juce::Point<int> position;   // in the editor's coordinates, like the bounds
        bool centred = false;        // the text's left middle lies at position, else its top left
        int fontSize = 0;            // the font's em, in pixels
        juce::Colour colour;

        bool operator== (const Label& other) const
        {
            return text == other.text && position == other.position && centred == other.centred
                && fontSize == other.fontSize && colour == other.colour;
        }

        bool operator!= (const Label& other) const  { return ! operator== (other); }
    };

    /** A [vu]'s levels as LED numbers, 0 (nothing lit) to ledCount, and its look. */
    struct VuMeter
    {
        int rms = 0, peak = 0;
        int ledSize = 0;
        bool scale = false;

        bool operator== (const VuMeter& other) const
        {
            return rms == other.rms && peak == other.peak && ledSize == other.ledSize && scale == other.scale;
        }

        bool operator!= (const VuMeter& other) const  { return ! operator== (other); }
    };

    static constexpr int ledCount = 40;

    /** The inlet and outlet Pd draws on an object's left corners: an IEM
        object of one inlet and one outlet, or an atom box, has the inlet
        while it has no receive name, the outlet while it has no send name.
    */
    struct Iolets
    {
        bool inlet = false, outlet = false;

        bool operator== (const Iolets& other) const  { return inlet == other.inlet && outlet == other.outlet; }
        bool operator!= (const Iolets& other) const  { return ! operator== (other); }
    };

    /** What an editor shows of the object and the patch may change while it
        runs, as the audio thread publishes it (see GuiSnapshot). Its texts
        and arrays keep the room reserved for them: reading never allocates.
    */
    struct Shown
    {
        float value = 0.0f;
        juce::Colour foreground, background;
        std::string symbol;            // a symbol atom box's, or a list box's words
        Label label;
        VuMeter meter;
        bool logarithmic = false, steadyOnClick = false;
        float nonZero = 1.0f;
        Iolets iolets;
        GraphRange range;
        std::vector<Array> arrays;     // a graph's, each with room for its values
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

    /** A slider set to its logarithmic scale; false for every other type. */
    bool isLogarithmic() const;
    /** A slider whose knob stays where it is when clicked; false for every other type. */
    bool isSteadyOnClick() const;
    /** What a toggle sends when switched on; 1 for every other type. */
    float getNonZeroValue() const;
    int getFontSize() const;

    /** Whether the type has a label: the IEM objects and the atom boxes. */
    bool canHaveLabel() const noexcept;

    /** The label now, as the patch last set it; no text for every other type. */
    Label getLabel() const;

    /** A [vu]'s levels now; nothing lit for every other type. */
    VuMeter getVuMeter() const;

    /** The inlet and outlet drawn now; none for the types of other iolets. */
    Iolets getIolets() const;

    /** The colour of a [vu]'s LED, 1 to ledCount + 1, as Pd colours it. */
    static juce::Colour getVuLedColour (int led);

    /** The scale's text beside a [vu]'s LED, 1 to ledCount + 1; often empty. */
    static std::string getVuScaleText (int led);

    /** A graph's arrays, in the graph's order; none for every other type. */
    std::vector<Array> getArrays() const;

    /** A graph's range; the default one for every other type. */
    GraphRange getGraphRange() const;

    /** Queues values for a graph's array from an index on, as the patch would write them. */
    void setArrayValues (const std::string& arrayName, int index, const std::vector<float>& values);

    /** The object's text as the patch stores it (a comment's words). */
    std::string getText() const;

    /** A symbol atom box's symbol, a list box's words; empty for every other type. */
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

    /** Queues a list for a list box; nothing for every other type. */
    void setList (std::vector<Atom> list);

private:
    Type detectType() const;

    Type type;
};

} // namespace pd
