/*
 * Reads the type, value, range, colours, label and contents of a patch's GUI objects straight from
 * Pure Data's own structures, and queues changes back to them. The constructor settles the type
 * once, from the class name and the structure; that type then indexes a table of reader functions,
 * which the getters call through readOr with a value to fall back on. readShown gathers the
 * changing properties in one pass into a caller's Shown, within the room reserveShown made
 * beforehand. The setters do not write the structures: they hand values to the owner's queues.
 */
#include "Gui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

// These headers declare C functions; the block gives them C linkage, so that the linker finds the
// engine's unmangled names.
extern "C"
{
#include <g_all_guis.h>
#include <m_imp.h>
}

namespace pd
{

namespace
{
    using Type = Gui::Type;

    // g_text.c keeps the atom box's structure to itself: these are its first
    // fields as Pure Data 0.53.1 lays them out. The box's atom is the first
    // atom of its text.
    struct AtomBox
    {
        // Must stay first: a t_object reference is reinterpreted as this structure. The fields
        // after it keep their order and types, since each offset depends on what comes before.
        t_text a_text;
        int a_flavor;
        t_glist* a_glist;
        t_float a_toggle;
        t_float a_draghi;
        t_float a_draglo;
        // May still hold dollar arguments; readAtomLabel expands them.
        t_symbol* a_label;
        t_symbol* a_symfrom;
        t_symbol* a_symto;
        t_binbuf* a_revertbuf;
        int a_dragindex;
        int a_fontsize;
        unsigned int a_shift : 1;
        // Two bits, so 0 to 3, in the order of AtomLabelSide.
        unsigned int a_wherelabel : 2;
    };

    // g_array.c's array, as Pure Data 0.53.1 lays it out.
    struct GraphArray
    {
        // First, so that an item of a canvas's list can be read as this structure.
        t_gobj x_gobj;
        t_scalar* x_scalar;
        t_glist* x_glist;
        t_symbol* x_name;
        t_symbol* x_realname;
        unsigned int x_usedindsp : 1;
        unsigned int x_saveit : 1;
        unsigned int x_savesize : 1;
        unsigned int x_listviewing : 1;
        unsigned int x_hidename : 1;
        unsigned int x_edit : 1;
    };

    // Nothing is checked here: the result is valid only if the object's class really uses
    // Structure. The detected type is what vouches for that, so a new table entry has to pair its
    // readers with the matching structure.
    template <typename Structure>
    const Structure& as (const t_object& object) noexcept
    {
        return reinterpret_cast<const Structure&> (object);
    }

    // Null for an empty text, which callers turn into 0 or an empty symbol. The pointer leads into
    // the engine's own buffer, so it is for use at once and not for keeping.
    const t_atom* firstAtom (const t_object& object)
    {
        return binbuf_getnatom (object.te_binbuf) > 0 ? binbuf_getvec (object.te_binbuf) : nullptr;
    }

    //==============================================================================
    // Vertical sliders and radios are made with the classes of the horizontal
    // ones, and both kinds of atom box with one class: the structure decides.
    template <Type type>
    Type always (const t_object&)  { return type; }

    template <typename Structure, Type horizontalType, Type verticalType>
    Type oriented (const t_object& object)
    {
        return as<Structure> (object).x_orientation == vertical ? verticalType : horizontalType;
    }

    Type atomBoxType (const t_object& object)
    {
        switch (as<AtomBox> (object).a_flavor)
        {
            case A_FLOAT:  return Type::AtomNumber;
            case A_SYMBOL: return Type::AtomSymbol;
            case A_NULL:   return Type::AtomList;   // g_text.c gives list boxes this flavour
            default:       return Type::Invalid;
        }
    }

    // Looks at the graph's direct children; an array inside a nested subpatch does not count.
    bool holdsAnArray (const t_glist& graph)
    {
        for (auto* item = graph.gl_list; item != nullptr; item = item->g_next)
            if (pd_class (&item->g_pd) == garray_class)
                return true;

        return false;
    }

    // A subpatch shown as a graph is drawn only for its arrays.
    Type graphType (const t_object& object)
    {
        const auto& graph = as<t_glist> (object);
        return graph.gl_isgraph && holdsAnArray (graph) ? Type::Graph : Type::Invalid;
    }

    // Pairs a class name with the function that settles the type. Where the name alone decides,
    // that is an instance of always, which ignores the object.
    struct ClassType
    {
        const char* name;
        Type (*resolve) (const t_object&);
    };

    // detectType takes the first entry whose name matches; a class not listed here becomes
    // Invalid.
    constexpr ClassType classTypes[] =
    {
        { "bng",    always<Type::Bang> },
        { "hsl",    oriented<t_slider, Type::SliderHorizontal, Type::SliderVertical> },
        { "tgl",    always<Type::Toggle> },
        { "nbx",    always<Type::Number> },
        { "hradio", oriented<t_radio, Type::RadioHorizontal, Type::RadioVertical> },
        { "cnv",    always<Type::Panel> },
        { "vu",     always<Type::VuMeter> },
        { "text",   always<Type::Comment> },
        { "gatom",  atomBoxType },
        { "canvas", graphType }
    };

    //==============================================================================
    float noValue (const t_object&)      { return 0.0f; }
    float sliderValue (const t_object& object)  { return as<t_slider> (object).x_fval; }
    float toggleValue (const t_object& object)  { return as<t_toggle> (object).x_on; }
    float numberValue (const t_object& object)  { return as<t_my_numbox> (object).x_val; }
    float radioValue (const t_object& object)   { return static_cast<float> (as<t_radio> (object).x_on); }
    // Non-zero while the bang is lit: its value is the flash, not a stored number.
    float bangValue (const t_object& object)    { return static_cast<float> (as<t_bng> (object).x_flashed); }

    // An empty box gives 0, and so does a first atom that is not a float, through atom_getfloat.
    float atomValue (const t_object& object)
    {
        const auto* atom = firstAtom (object);
        return atom != nullptr ? atom_getfloat (atom) : 0.0f;
    }

    // The limits as the structure stores them. Nothing sorts them, so minimum can be the larger
    // one where a slider runs backwards.
    struct Range
    {
        float minimum, maximum;
    };

    // Both the range of types without one and what getMinimum and getMaximum fall back on.
    constexpr Range unitRange { 0.0f, 1.0f };

    Range noRange (const t_object&)  { return unitRange; }

    template <typename Structure>
    Range ownRange (const t_object& object)
    {
        const auto& structure = as<Structure> (object);
        return { static_cast<float> (structure.x_min), static_cast<float> (structure.x_max) };
    }

    // Button indices: a radio of 8 buttons runs from 0 to 7, while radioSteps gives 8.
    Range radioRange (const t_object& object)
    {
        return { 0.0f, static_cast<float> (as<t_radio> (object).x_number - 1) };
    }

    // A drag limit this close to zero leaves the box unbounded.
    bool isUsableLimit (t_float limit) noexcept
    {
        return std::abs (limit) > std::numeric_limits<float>::epsilon();
    }

    // One unset limit opens both ends: 1 to 10 is kept, but 0 to 10 becomes the whole float range.
    Range dragRange (const t_object& object)
    {
        const auto& box = as<AtomBox> (object);
        if (isUsableLimit (box.a_draglo) && isUsableLimit (box.a_draghi))
            return { box.a_draglo, box.a_draghi };

        constexpr auto largest = std::numeric_limits<float>::max();
        return { -largest, largest };
    }

    // 0 stands for no fixed number of steps.
    int noSteps (const t_object&)      { return 0; }
    int toggleSteps (const t_object&)  { return 2; }
    int radioSteps (const t_object& object)  { return as<t_radio> (object).x_number; }
    // A box one character wide reports 1; wider ones and automatic widths report 0.
    int atomSteps (const t_object& object)   { return object.te_width == 1 ? 1 : 0; }

    // Some of these ignore the canvas, but they share one signature so that the table can hold
    // plain function pointers.
    int noFont (const t_object&, t_glist*)  { return 0; }
    int iemFont (const t_object& object, t_glist*)  { return as<t_iemgui> (object).x_fontsize + 2; }
    int canvasFont (const t_object&, t_glist* canvas)  { return glist_fontheight (canvas); }

    // An atom box's own font size, when it has one, else its canvas's.
    int atomFontSize (const t_object& object, t_glist* canvas)
    {
        const auto own = as<AtomBox> (object).a_fontsize;
        return own != 0 ? own : glist_getfont (canvas);
    }

    // The arrays' names are in the graph's own font.
    int graphFont (const t_object& object, t_glist*)
    {
        // The const goes only because the C function takes a plain pointer.
        return glist_fontheight (const_cast<t_glist*> (&as<t_glist> (object)));
    }

    int atomFont (const t_object& object, t_glist* canvas)
    {
        // Zoom is fixed at 1, so the height does not follow the canvas's zoom.
        return sys_zoomfontheight (atomFontSize (object, canvas), 1, 0);
    }

    struct Colours
    {
        juce::Colour foreground, background;
    };

    const Colours plainColours { juce::Colours::black, juce::Colours::white };

    // Pd's colours are 24-bit RGB without alpha, and JUCE would take a zero alpha as fully
    // transparent. The mask clears the upper bits before the alpha is set: 0x00ff8000 becomes
    // 0xffff8000.
    juce::Colour opaque (int rgb) noexcept
    {
        return juce::Colour (0xff000000u | (static_cast<juce::uint32> (rgb) & 0x00ffffffu));
    }

    Colours noColours (const t_object&)  { return plainColours; }

    // The iemgui structures begin with the same t_iemgui header, so one reader serves sliders,
    // radios, toggles, number boxes, bangs, panels and meters.
    Colours iemColours (const t_object& object)
    {
        const auto& header = as<t_iemgui> (object);
        return { opaque (header.x_fcol), opaque (header.x_bcol) };
    }

    using Bounds = juce::Rectangle<int>;

    Bounds engineBounds (const t_object&, Bounds bounds)  { return bounds; }

    // The rectangle the engine reports for a panel is its small selectable handle, so the size
    // comes from the visible area instead, plus one pixel each way: 100 by 60 gives 101 by 61. The
    // position is kept.
    Bounds panelBounds (const t_object& object, Bounds bounds)
    {
        const auto& panel = as<t_my_canvas> (object);
        return bounds.withSize (panel.x_vis_w + 1, panel.x_vis_h + 1);
    }

    // Six pixels a character; an automatic width wraps at sixty.
    Bounds commentBounds (const t_object& object, Bounds bounds)
    {
        // A width of 20 characters gives 120 pixels. The height is a fixed allowance and is not
        // measured from the text.
        return bounds.withSize (object.te_width < 1 ? 360 : object.te_width * 6, 200);
    }

    // The engine's own width: the box has room for its characters.
    Bounds atomBounds (const t_object&, Bounds bounds)
    {
        return bounds.withHeight (bounds.getHeight() - 1);
    }

    //==============================================================================
    // What each type reads from its structure.
    struct Behaviour
    {
        // These expect a live object of the row's own type; they do not test for it.
        float (*value) (const t_object&);
        Range (*range) (const t_object&);
        int (*steps) (const t_object&);
        int (*fontSize) (const t_object&, t_glist*);
        Colours (*colours) (const t_object&);
        // Takes the engine's rectangle and returns the one to show.
        Bounds (*bounds) (const t_object&, Bounds);
    };

    // Indexed by the numeric value of Type, so the rows must stand in the enum's order. A type
    // added in the middle of the enum needs its row at the same place: with two rows exchanged the
    // code still compiles, but the readers reinterpret the wrong structure.
    constexpr Behaviour behaviours[] =
    {
        // value        range                   steps        font        colours     bounds
        { noValue,      noRange,                noSteps,     noFont,     noColours,  engineBounds },     // Invalid
        { sliderValue,  ownRange<t_slider>,     noSteps,     iemFont,    iemColours, engineBounds },     // SliderHorizontal
        { sliderValue,  ownRange<t_slider>,     noSteps,     iemFont,    iemColours, engineBounds },     // SliderVertical
        { toggleValue,  noRange,                toggleSteps, iemFont,    iemColours, engineBounds },     // Toggle
        { numberValue,  ownRange<t_my_numbox>,  noSteps,     iemFont,    iemColours, engineBounds },     // Number
        { radioValue,   radioRange,             radioSteps,  iemFont,    iemColours, engineBounds },     // RadioHorizontal
        { radioValue,   radioRange,             radioSteps,  iemFont,    iemColours, engineBounds },     // RadioVertical
        { bangValue,    noRange,                noSteps,     iemFont,    iemColours, engineBounds },     // Bang
        { noValue,      noRange,                noSteps,     iemFont,    iemColours, panelBounds },      // Panel
        { noValue,      noRange,                noSteps,     iemFont,    iemColours, engineBounds },     // VuMeter
        { noValue,      noRange,                noSteps,     canvasFont, noColours,  commentBounds },    // Comment
        { atomValue,    dragRange,              atomSteps,   atomFont,   noColours,  atomBounds },       // AtomNumber
        { noValue,      noRange,                noSteps,     atomFont,   noColours,  atomBounds },       // AtomSymbol
        { noValue,      noRange,                noSteps,     graphFont,  noColours,  engineBounds },     // Graph
        { noValue,      noRange,                noSteps,     atomFont,   noColours,  atomBounds }        // AtomList
    };

    // Catches a missing or extra row, provided AtomList stays the last enumerator; it cannot
    // notice rows in the wrong order.
    static_assert (std::size (behaviours) == static_cast<size_t> (Type::AtomList) + 1);

    const Behaviour& behaviourOf (Type type) noexcept
    {
        return behaviours[static_cast<size_t> (type)];
    }

    //==============================================================================
    bool isAtomBox (Type type) noexcept
    {
        return type == Type::AtomNumber || type == Type::AtomSymbol || type == Type::AtomList;
    }

    // True for the types whose structure begins with t_iemgui, which is what lets readIemLabel
    // read them. The switch names each enumerator and has no default, so that a compiler can warn
    // about a type added later.
    bool isIem (Type type) noexcept
    {
        switch (type)
        {
            case Type::SliderHorizontal: case Type::SliderVertical: case Type::Toggle: case Type::Number:
            case Type::RadioHorizontal: case Type::RadioVertical: case Type::Bang: case Type::Panel: case Type::VuMeter:
                return true;
            case Type::Invalid: case Type::Comment: case Type::AtomNumber: case Type::AtomSymbol: case Type::Graph:
            case Type::AtomList:
                break;
        }

        return false;
    }

    // Pure Data shows no label for these.
    std::string_view labelText (const t_symbol* label)
    {
        // A missing label comes in three forms: no symbol at all, Pd's empty symbol, or the word
        // "empty", which patches store in its place. The null test comes first because the last
        // one reads the name.
        if (label == nullptr || label == &s_ || std::string_view (label->s_name) == "empty")
            return {};

        // The view borrows the symbol's characters, which Pd keeps for as long as the instance
        // lives.
        return label->s_name;
    }

    // Cut to the room the text has rather than allocate, when it has room.
    void assignWithin (std::string& text, std::string_view from)
    {
        // Staying within the present capacity means assign has no need to reallocate: with room
        // for 31 characters, a text of 40 keeps its first 31. Callers that want a long text whole
        // reserve first.
        text.assign (from.substr (0, text.capacity()));
    }

    // The label's text begins to the right of its place, its middle at its height.
    void readIemLabel (Gui::Label& label, const t_object& object, t_glist* canvas)
    {
        const auto& header = as<t_iemgui> (object);
        const juce::Point<int> corner { text_xpix (const_cast<t_object*> (&object), canvas),
                                        text_ypix (const_cast<t_object*> (&object), canvas) };
        const juce::Point<int> editorOffset { -canvas->gl_xmargin - 1, -canvas->gl_ymargin - 1 };

        assignWithin (label.text, labelText (header.x_lab));
        // An object at 110, 70 with label offset 17, 7 on a canvas with margins 10 and 20 has its
        // label at 110 + 17 - 11 = 116 and 70 + 7 - 21 = 56.
        label.position = corner + juce::Point<int> (header.x_ldx, header.x_ldy) + editorOffset;
        label.centred = true;
        label.fontSize = header.x_fontsize;
        label.colour = opaque (header.x_lcol);
    }

    // The order matters: the values 0 to 3 are compared with a_wherelabel.
    enum AtomLabelSide { atomLabelLeft, atomLabelRight, atomLabelAbove, atomLabelBelow };

    // The label's top left, beside the box as Pd's gatom places it.
    void readAtomLabel (Gui::Label& label, const t_object& object, t_glist* canvas, juce::Rectangle<int> box)
    {
        const auto& atom = as<AtomBox> (object);
        const auto fontSize = atomFontSize (object, canvas);
        // Dollar arguments are expanded for this canvas first, so the text and its length are
        // those Pd shows.
        const auto text = atom.a_label != nullptr ? labelText (canvas_realizedollar (canvas, atom.a_label)) : std::string_view();
        // One less than JUCE's edges: a box at x 10 and 40 wide has getRight() 50 and right 49.
        const auto right = box.getRight() - 1, bottom = box.getBottom() - 1;
        juce::Point<int> position;

        switch (atom.a_wherelabel)
        {
            case atomLabelLeft:
                // The text has to end beside the box, so its start moves left by its whole width:
                // 5 characters of 7 pixels beside a box at x 100 start at 100 - 3 - 35 = 62. The
                // cast keeps the arithmetic signed, as the result can be negative.
                position = { box.getX() - 3 - (int) text.size() * sys_zoomfontwidth (fontSize, 1, 0), box.getY() + 2 };
                break;
            case atomLabelRight:  position = { right + 2, box.getY() + 2 }; break;
            case atomLabelAbove:  position = { box.getX() - 1, box.getY() - 1 - sys_zoomfontheight (fontSize, 1, 0) }; break;
            // Takes atomLabelBelow, the one value of the two bits not handled above.
            default:              position = { box.getX() - 1, bottom + 3 }; break;
        }

        assignWithin (label.text, text);
        label.position = position;
        label.centred = false;
        // The nominal size becomes the one the host's font needs, whereas readIemLabel passes its
        // size on unchanged.
        label.fontSize = sys_hostfontsize (fontSize, 1);
        label.colour = juce::Colours::black;
    }
    //==============================================================================
    // These read the engine's fields: the caller holds the engine lock.
    struct SliderFlags
    {
        bool logarithmic = false, steadyOnClick = false;
    };

    SliderFlags sliderFlags (Type type, const t_object& object)
    {
        SliderFlags flags;

        // Other types are not a t_slider underneath, so their memory is not read as one and both
        // flags stay false.
        if (type == Type::SliderHorizontal || type == Type::SliderVertical)
        {
            flags.logarithmic = as<t_slider> (object).x_lin0_log1 != 0;
            flags.steadyOnClick = as<t_slider> (object).x_steady != 0;
        }

        return flags;
    }

    // What a toggle sends when switched on; 1 for every other type.
    float nonZeroOf (Type type, const t_object& object)
    {
        return type == Type::Toggle ? static_cast<float> (as<t_toggle> (object).x_nonzero) : 1.0f;
    }

    Gui::Iolets ioletsOf (Type type, const t_object& object)
    {
        switch (type)
        {
            case Type::SliderHorizontal: case Type::SliderVertical: case Type::Toggle: case Type::Number:
            case Type::RadioHorizontal: case Type::RadioVertical: case Type::Bang:
            {
                const auto& flags = as<t_iemgui> (object).x_fsf;
                // The flags are set when the object has a receive or send name, and Pd then hides
                // the inlet or outlet. Hence the inversion: no receive name means a visible inlet.
                return { flags.x_rcv_able == 0, flags.x_snd_able == 0 };
            }
            case Type::AtomNumber: case Type::AtomSymbol: case Type::AtomList:
                // Atom boxes lack those flags, so their actual inlets and outlets are counted.
                return { obj_ninlets (&object) > 0, obj_noutlets (&object) > 0 };
            case Type::Invalid: case Type::Panel: case Type::VuMeter: case Type::Comment: case Type::Graph:
                break;
        }

        return {};
    }

    // The type is tested before the cast, as other structures have no such fields. x_rms and
    // x_peak are already LED numbers that suit getVuLedColour, not decibels.
    Gui::VuMeter vuMeterOf (Type type, const t_object& object)
    {
        if (type != Type::VuMeter)
            return {};

        const auto& meter = as<t_vu> (object);
        return { meter.x_rms, meter.x_peak, meter.x_led_size, meter.x_scale != 0 };
    }

    // The engine's order is kept: x1, x2, y1, y2. y1 belongs to the upper edge, so it is usually
    // larger than y2.
    Gui::GraphRange graphRangeOf (Type type, const t_object& object)
    {
        if (type != Type::Graph)
            return {};

        const auto& graph = as<t_glist> (object);
        return { (float) graph.gl_x1, (float) graph.gl_x2, (float) graph.gl_y1, (float) graph.gl_y2 };
    }

    // Growing makes room for every array and value; keeping fills what room there is.
    enum class ArrayRoom { grow, keep };

    void readArray (Gui::Array& array, t_gobj* item, ArrayRoom room)
    {
        auto* engineArray = reinterpret_cast<t_garray*> (item);
        const auto& fields = reinterpret_cast<const GraphArray&> (*item);
        // The style is a field of the scalar that holds the array, not of its elements.
        auto* holder = template_findbyname (fields.x_scalar->sc_template);
        // Looks up a number by field name. A missing template gives 0, and the last argument keeps
        // Pd from printing an error when the template has no such field.
        const auto field = [holder, &fields] (const char* name)
        {
            return holder != nullptr ? (int) template_getfloat (holder, gensym (name), fields.x_scalar->sc_vec, 0) : 0;
        };
        const auto style = field ("style");

        int size = 0;
        t_word* words = nullptr;

        // This fails when the elements are not plain floats; a size of 0 then keeps the copy loop
        // away from words, which may still be null.
        if (! garray_getfloatwords (engineArray, &size, &words))
            size = 0;

        // The one place in this function that may allocate; the assignments below fit themselves
        // to the capacity.
        if (room == ArrayRoom::grow)
        {
            array.name.reserve (MAXPDSTRING);
            array.values.reserve ((size_t) size);
        }

        assignWithin (array.name, fields.x_realname->s_name);
        array.nameShown = ! fields.x_hidename;
        array.editable = fields.x_edit;
        // A field that reads 0 becomes a line of width 1, so the line stays visible.
        array.lineWidth = juce::jlimit (1, 100, field ("linewidth"));
        // A style that is neither points nor Bezier counts as polygon.
        array.style = style == PLOTSTYLE_POINTS ? Gui::Array::Style::points
                                                : (style == PLOTSTYLE_BEZ ? Gui::Array::Style::bezier : Gui::Array::Style::polygon);

        // Bounded by the capacity, so resize does not allocate. After growing, the whole array
        // fits; when keeping, an array of 20000 values with room for 16384 yields its first 16384.
        array.values.resize (std::min ((size_t) size, array.values.capacity()));

        // Copied one by one because a t_word is a union and can be larger than a float.
        for (size_t i = 0; i < array.values.size(); ++i)
            array.values[i] = words[i].w_float;
    }

    // Arrays are matched to entries by their order in the graph. Existing entries are filled again
    // rather than replaced, so the storage reserved for them survives.
    void readArrays (std::vector<Gui::Array>& arrays, const t_object& object, ArrayRoom room)
    {
        size_t count = 0;

        for (auto* item = as<t_glist> (object).gl_list; item != nullptr; item = item->g_next)
        {
            if (pd_class (&item->g_pd) != garray_class)
                continue;

            if (count == arrays.size())
            {
                // Another entry could allocate, so arrays beyond the existing entries are left
                // out.
                if (room == ArrayRoom::keep)
                    break;

                arrays.emplace_back();
            }

            readArray (arrays[count++], item, room);
        }
    }

    // A list box's words as Pd writes them, within the room the text has.
    void readListWords (std::string& words, const t_object& object)
    {
        // Clearing keeps the capacity, which is the limit for the loop below.
        words.clear();

        if (object.te_binbuf == nullptr)
            return;

        const auto* atoms = binbuf_getvec (object.te_binbuf);
        char word[MAXPDSTRING];

        for (int i = 0; i < binbuf_getnatom (object.te_binbuf); ++i)
        {
            atom_string (&atoms[i], word, sizeof (word));
            const size_t separator = words.empty() ? 0 : 1;
            const auto length = std::strlen (word);

            // Stops at a word that does not fit instead of cutting it: with room for 10
            // characters, "one two three" gives "one two", since 7 + 1 + 5 is 13. The separator
            // counts from the second word on.
            if (words.size() + separator + length > words.capacity())
                break;

            if (separator != 0)
                words.push_back (' ');

            words.append (word, length);
        }
    }
}

//==============================================================================
Gui::Gui (t_object* objectToUse, const Patch& patchToUse)
    : Object (objectToUse, patchToUse), type (detectType())
{
}

// Runs in the constructor's initialiser list, after the Object base and before type has a value,
// so it must not use type.
Gui::Type Gui::detectType() const
{
    const auto name = getClassName();
    const auto* end = std::end (classTypes);
    const auto* match = std::find_if (std::begin (classTypes), end,
                                      [&name] (const ClassType& entry) { return name == entry.name; });
    if (match == end)
        return Type::Invalid;

    // The resolver may look into the structure, so it runs inside readOr like the getters; the
    // matched name decides which cast it makes.
    return readOr (Type::Invalid, [this, match] { return match->resolve (*getObject()); });
}

juce::Rectangle<int> Gui::getBounds() const
{
    // Fetched first, since it is both what the type's function adjusts and what is returned if the
    // read cannot be made.
    const auto bounds = Object::getBounds();
    return readOr (bounds, [this, bounds] { return behaviourOf (type).bounds (*getObject(), bounds); });
}

juce::Colour Gui::getForegroundColor() const
{
    return readOr (plainColours, [this] { return behaviourOf (type).colours (*getObject()); }).foreground;
}

juce::Colour Gui::getBackgroundColor() const
{
    return readOr (plainColours, [this] { return behaviourOf (type).colours (*getObject()); }).background;
}

// A type without a value gives 0, the same as the fallback, so a caller cannot tell the two apart.
float Gui::getValue() const
{
    return readOr (0.0f, [this] { return behaviourOf (type).value (*getObject()); });
}

float Gui::getMinimum() const
{
    return readOr (unitRange, [this] { return behaviourOf (type).range (*getObject()); }).minimum;
}

float Gui::getMaximum() const
{
    return readOr (unitRange, [this] { return behaviourOf (type).range (*getObject()); }).maximum;
}

int Gui::getNumberOfSteps() const
{
    return readOr (0, [this] { return behaviourOf (type).steps (*getObject()); });
}

bool Gui::isLogarithmic() const
{
    return readOr (false, [this] { return sliderFlags (type, *getObject()).logarithmic; });
}

bool Gui::isSteadyOnClick() const
{
    return readOr (false, [this] { return sliderFlags (type, *getObject()).steadyOnClick; });
}

float Gui::getNonZeroValue() const
{
    return readOr (1.0f, [this] { return nonZeroOf (type, *getObject()); });
}

Gui::Iolets Gui::getIolets() const
{
    return readOr (Iolets(), [this] { return ioletsOf (type, *getObject()); });
}

int Gui::getFontSize() const
{
    return readOr (0, [this] { return behaviourOf (type).fontSize (*getObject(), getCanvas()); });
}

// The same two groups that getLabel reads; for other types it returns a label without text.
bool Gui::canHaveLabel() const noexcept
{
    return isIem (type) || isAtomBox (type);
}

Gui::Label Gui::getLabel() const
{
    Label label;
    // Room comes before the read because assignWithin cuts to the capacity: without it a long
    // label would shrink to the string's small built-in room.
    label.text.reserve (MAXPDSTRING);

    if (isAtomBox (type))
    {
        // The engine's rectangle, in the editor's coordinates like the object's own.
        const auto box = Object::getBounds();
        // Object::getBounds is used because atomBounds would trim the box by a pixel. The returned
        // 0 only satisfies readOr; the result is the label filled by reference.
        readOr (0, [this, box, &label] { readAtomLabel (label, *getObject(), getCanvas(), box); return 0; });
    }
    else if (isIem (type))
    {
        readOr (0, [this, &label] { readIemLabel (label, *getObject(), getCanvas()); return 0; });
    }

    return label;
}

Gui::VuMeter Gui::getVuMeter() const
{
    return readOr (VuMeter(), [this] { return vuMeterOf (type, *getObject()); });
}

// Two lookups: the LED number gives a palette index, and that gives the RGB value. A number
// outside 0 to ledCount + 1 takes the nearest end's colour instead of indexing past the table.
juce::Colour Gui::getVuLedColour (int led)
{
    return opaque (iemgui_color_hex[iemgui_vu_col[juce::jlimit (0, ledCount + 1, led)]]);
}

std::string Gui::getVuScaleText (int led)
{
    return iemgui_vu_scale_str[juce::jlimit (0, ledCount + 1, led)];
}

void Gui::setList (std::vector<Atom> list)
{
    // The object's address means something to one engine only, so the generation travels with it.
    if (type == Type::AtomList)
        getOwner().enqueueList (&getObject()->te_g.g_pd, std::move (list), getGeneration());
}

std::vector<Gui::Array> Gui::getArrays() const
{
    std::vector<Array> arrays;

    if (type == Type::Graph)
        readOr (0, [this, &arrays] { readArrays (arrays, *getObject(), ArrayRoom::grow); return 0; });

    return arrays;
}

Gui::GraphRange Gui::getGraphRange() const
{
    return readOr (GraphRange(), [this] { return graphRangeOf (type, *getObject()); });
}

// Arrays take a list whose first number is the start index and the rest the values: index 4 with
// 0.5 and 0.7 sends 4 0.5 0.7, which sets elements 4 and 5. It is addressed by name, so no object
// address or generation is needed.
void Gui::setArrayValues (const std::string& arrayName, int index, const std::vector<float>& values)
{
    if (type != Type::Graph || arrayName.empty())
        return;

    std::vector<Atom> atoms { Atom ((float) index) };
    atoms.insert (atoms.end(), values.begin(), values.end());
    getOwner().enqueueMessages (arrayName, "list", std::move (atoms));
}

std::string Gui::getText() const
{
    return readOr (std::string(), [this]
    {
        const auto* buffer = getObject()->te_binbuf;
        if (buffer == nullptr)
            return std::string();

        char* text = nullptr;
        int length = 0;
        // Pd allocates this text and does not terminate it with a null, so the length is needed
        // both for the copy and for freebytes.
        binbuf_gettext (buffer, &text, &length);
        // Runs after the returned string has been built, and also if building it throws.
        const juce::ScopeGuard release { [&] { freebytes (text, static_cast<size_t> (length)); } };
        return std::string (text, static_cast<size_t> (length));
    });
}

std::string Gui::getSymbol() const
{
    if (type == Type::AtomList)
    {
        std::string words;
        // readListWords stops at the capacity, so the room has to exist first.
        words.reserve (MAXPDSTRING);
        readOr (0, [this, &words] { readListWords (words, *getObject()); return 0; });
        return words;
    }

    if (type != Type::AtomSymbol)
        return {};

    return readOr (std::string(), [this]
    {
        const auto* atom = firstAtom (*getObject());
        // The type is checked because atom_getsymbol returns a symbol for a float as well, one
        // that is not in the box.
        return atom != nullptr && atom->a_type == A_SYMBOL ? std::string (atom_getsymbol (atom)->s_name) : std::string();
    });
}

// Call this before readShown, where allocating is acceptable. It enlarges the array entries
// already in shown and adds none, so they have to be there first.
void Gui::reserveShown (Shown& shown) const
{
    if (type == Type::AtomSymbol || type == Type::AtomList)
        shown.symbol.reserve (MAXPDSTRING);

    shown.label.text.reserve (MAXPDSTRING);

    // An array the patch grows beyond this room shows its first values.
    constexpr size_t valuesRoom = 1 << 14;

    for (auto& array : shown.arrays)
    {
        array.name.reserve (MAXPDSTRING);
        // The larger of the two: an array of 20000 values keeps room for them all, and a small one
        // can grow to 16384.
        array.values.reserve (std::max (array.values.size(), valuesRoom));
    }
}

// Unlike the getters this does not go through readOr, so the caller must already hold the engine
// lock. It writes into existing storage, and without an object it leaves shown as it was.
void Gui::readShown (Shown& shown) const
{
    if (getObject() == nullptr)
        return;

    const auto& behaviour = behaviourOf (type);
    const auto& object = *getObject();
    const auto colours = behaviour.colours (object);
    const auto flags = sliderFlags (type, object);
    shown.value = behaviour.value (object);
    shown.foreground = colours.foreground;
    shown.background = colours.background;
    shown.logarithmic = flags.logarithmic;
    shown.steadyOnClick = flags.steadyOnClick;
    shown.nonZero = nonZeroOf (type, object);
    shown.meter = vuMeterOf (type, object);
    shown.iolets = ioletsOf (type, object);
    shown.range = graphRangeOf (type, object);

    // An atom box's label stays as described: its place needs the box's engine rectangle.
    if (isIem (type))
        readIemLabel (shown.label, object, getCanvas());

    if (type == Type::Graph)
        readArrays (shown.arrays, object, ArrayRoom::keep);

    if (type == Type::AtomList)
        readListWords (shown.symbol, object);

    if (type == Type::AtomSymbol)
    {
        // Cut to the room reserved rather than allocate.
        const auto* atom = firstAtom (object);
        // Without a symbol in the box the shown text becomes empty, rather than keeping the
        // previous one.
        const std::string_view symbol (atom != nullptr && atom->a_type == A_SYMBOL ? atom_getsymbol (atom)->s_name : "");
        shown.symbol.assign (symbol.substr (0, shown.symbol.capacity()));
    }
}

// Comments take no number, and symbol and list boxes have setters of their own, so a value for
// them is dropped, as it is when there is no object.
void Gui::setValue (float value)
{
    if (getObject() != nullptr && type != Type::Comment && type != Type::AtomSymbol && type != Type::AtomList)
        getOwner().enqueueFloat (&getObject()->te_g.g_pd, value, getGeneration());
}

void Gui::setSymbol (const std::string& symbol)
{
    if (type == Type::AtomSymbol)
        getOwner().enqueueSymbol (&getObject()->te_g.g_pd, symbol, getGeneration());
}

} // namespace pd
