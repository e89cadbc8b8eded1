/*
 * Checks what pd::Patch and pd::Gui report about the GUI objects of small test patches, and how
 * values written through them reach the engine. Each test opens a patch in its own
 * RecordingInstance, takes a pd::Gui from the patch's list and compares what it answers with
 * figures worked out by hand. Writing has two stages: setValue and setSymbol leave a message with
 * the engine, and the object changes only once sendQueuedMessages has run. The tables address
 * objects by their position in the list, so the patches and the indices have to change together.
 */
#include "NamedCases.h"
#include "RecordingInstance.h"

#include <pd/Gui.h>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <ostream>
#include <thread>

namespace juce
{
    // GoogleTest finds this overload by argument-dependent lookup, which is why it has to sit in
    // the namespace of Rectangle itself. With it, a failed comparison of bounds prints the
    // rectangle as readable text.
    template <typename Value>
    void PrintTo (const Rectangle<Value>& rectangle, std::ostream* stream)
    {
        *stream << rectangle.toString().toStdString();
    }
}

using Type = pd::Gui::Type;
using Bounds = juce::Rectangle<int>;

namespace
{
    // Expected, with both signs, as the limits of a number box that has no usable range of its
    // own.
    constexpr auto largest = std::numeric_limits<float>::max();

    // The GUI objects of gui.pd in the order of the patch. Its loadbang, trigger,
    // message boxes, list box, subpatch (with a toggle inside) and array lie
    // between them and are not listed.
    enum Listed : size_t
    {
        // The values are positions in the result of getGuis(), counted from 0: bang is 0 and
        // symbolAtom is 13. Putting a GUI object into the patch ahead of one of these shifts every
        // later index, and the enumerators must follow.
        bang, sliderHorizontal, sliderVertical, toggle, number, radioHorizontal, radioVertical,
        panel, meter, comment, wrappedComment, numberAtom, toggleAtom, symbolAtom
    };

    pd::Gui listedGui (pd::Instance& engine, size_t index)
    {
        // The list is held in a local because getGuis() is asked anew on each call; the chosen Gui
        // is then returned by value and outlives it. The lookup goes through at(), so an index
        // past the end raises an exception instead of reading beyond the list.
        const auto guis = engine.getPatch().getGuis();
        return guis.at (index);
    }
}

//==============================================================================
// gui.pd: font 10, graph-on-parent at margins (10, 20), 200 by 100 pixels.
TEST (ObjectModelPatch, TheGraphOnParentAreaIsTheMarginsAndTheSizeLessOne)
{
    RecordingInstance engine ("gui.pd");
    const auto patch = engine.getPatch();
    EXPECT_TRUE (patch.isGraph());
    EXPECT_EQ (patch.getBounds(), Bounds (10, 20, 199, 99));
}

// The whole sequence is compared, so an object too many fails as surely as a missing one.
// Type::Toggle is expected once, which keeps the toggle inside the subpatch out of the list, while
// the vertical radio is expected although it lies outside the visible area.
TEST (ObjectModelPatch, EveryGuiObjectOfTheTopCanvasIsListedInOrderInsideTheAreaOrNot)
{
    RecordingInstance engine ("gui.pd");
    std::vector<Type> types;
    for (const auto& gui : engine.getPatch().getGuis())
        types.push_back (gui.getType());

    EXPECT_EQ (types, (std::vector<Type> {
        Type::Bang, Type::SliderHorizontal, Type::SliderVertical, Type::Toggle, Type::Number,
        Type::RadioHorizontal, Type::RadioVertical, Type::Panel, Type::VuMeter, Type::Comment,
        Type::Comment, Type::AtomNumber, Type::AtomNumber, Type::AtomSymbol, Type::AtomList, Type::Graph }));
}

TEST (ObjectModelPatch, WithoutGraphOnParentThereIsNoAreaButTheObjectsAreListed)
{
    RecordingInstance engine ("gui_nograph.pd");
    const auto patch = engine.getPatch();
    EXPECT_FALSE (patch.isGraph());
    EXPECT_EQ (patch.getBounds(), Bounds());

    const auto guis = patch.getGuis();
    // An ASSERT, since the lines below index the list and must not run when it is shorter.
    ASSERT_EQ (guis.size(), 2u);
    EXPECT_EQ (guis[0].getType(), Type::Toggle);
    EXPECT_EQ (guis[0].getBounds(), Bounds (29, 39, 16, 16));   // no margins: one pixel up and left
    EXPECT_EQ (guis[1].getType(), Type::Comment);
    EXPECT_EQ (guis[1].getFontSize(), 16);                       // the font height of font 12
}

// An instance that never opened a patch has to answer like an empty one: no graph, an empty
// rectangle and an empty list, rather than failing on the calls.
TEST (ObjectModelPatch, WithoutAnOpenPatchThereIsNothing)
{
    RecordingInstance engine;
    const auto patch = engine.getPatch();
    EXPECT_FALSE (patch.isGraph());
    EXPECT_EQ (patch.getBounds(), Bounds());
    EXPECT_TRUE (patch.getGuis().empty());
}

//==============================================================================
struct GuiCase
{
    // Becomes part of the test's name through nameOf, so it has to be unique within its table and
    // made of letters and digits.
    const char* name;
    Listed index;
    std::string className;
    // Checked besides the class name because the class alone does not settle the orientation: both
    // sliders answer "hsl" and both radios "hradio".
    Type type;
    // Relative to the visible area, not to the canvas. The horizontal radio lies at (40, 80) with
    // margins (10, 20), so x is 40 - 10 - 1 = 29 and y is 80 - 20 - 1 = 59; its 8 buttons of 15
    // pixels give 8 * 15 + 1 = 121 wide and 15 + 1 = 16 high.
    Bounds bounds;
    juce::uint32 foreground, background;
    // In the object's own units, not scaled to 0..1: the horizontal slider is at 63 of 0..127.
    // Objects without a range of their own are expected to answer 0 and 1.
    float value, minimum, maximum;
    // The steps are the number of distinct positions where that is fixed, 2 for a toggle and one
    // per button for a radio, and 0 for continuous objects.
    int steps, fontSize;
};

// The instantiation puts the prefix "ObjectModel/" before this suite's name, so the plain TEST
// further down can use the name ObjectModelGui without joining this suite.
class ObjectModelGui : public testing::TestWithParam<GuiCase> {};

TEST_P (ObjectModelGui, ReadsBackWhatThePatchHolds)
{
    // The patch is opened afresh for each case, so no case sees values another one has left
    // behind.
    RecordingInstance engine ("gui.pd");
    const auto& expected = GetParam();
    const auto gui = listedGui (engine, expected.index);

    EXPECT_EQ (gui.getClassName(), expected.className);
    EXPECT_EQ (gui.getType(), expected.type);
    EXPECT_EQ (gui.getBounds(), expected.bounds);
    EXPECT_EQ (gui.getForegroundColor().getARGB(), expected.foreground);
    EXPECT_EQ (gui.getBackgroundColor().getARGB(), expected.background);
    EXPECT_FLOAT_EQ (gui.getValue(), expected.value);
    EXPECT_FLOAT_EQ (gui.getMinimum(), expected.minimum);
    EXPECT_FLOAT_EQ (gui.getMaximum(), expected.maximum);
    EXPECT_EQ (gui.getNumberOfSteps(), expected.steps);
    EXPECT_EQ (gui.getFontSize(), expected.fontSize);
}

// Positions are the engine's rectangle less the margins and one pixel. IEM
// fonts are the object's size plus 2; text fonts are the height of the
// canvas's font 10 (13 pixels). Vertical sliders and radios are made with the
// classes of the horizontal ones.
INSTANTIATE_TEST_SUITE_P (ObjectModel, ObjectModelGui, testing::Values (
    // at (10, 20), the area's origin; 15 pixels
    GuiCase { "Bang", bang, "bng", Type::Bang, { -1, -1, 16, 16 }, 0xff405060, 0xff102030, 0, 0, 1, 0, 12 },
    // 128 by 15 at (40, 30) with the track's margins of 3 and 2; position 6300 kept: 63 of 0..127
    GuiCase { "SliderHorizontal", sliderHorizontal, "hsl", Type::SliderHorizontal, { 26, 9, 134, 16 }, 0xff000000, 0xfffcfcfc, 63, 0, 127, 0, 12 },
    // 15 by 128 at (200, 30), margins 2 and 3; not kept, so at its minimum; font 8
    GuiCase { "SliderVertical", sliderVertical, "hsl", Type::SliderVertical, { 189, 7, 16, 134 }, 0xffff0000, 0xfffcfcfc, -10, -10, 10, 0, 10 },
    // 20 pixels at (240, 30), on with the non-zero value 5; font 12
    GuiCase { "Toggle", toggle, "tgl", Type::Toggle, { 229, 9, 21, 21 }, 0xff0000ff, 0xff00ff00, 5, 0, 1, 2, 14 },
    // 5 digits of font 10 and 14 high at (280, 30): 10 * 31 * 5 / 36 + 14 / 2 + 4 = 54 wide; 64 kept
    GuiCase { "Number", number, "nbx", Type::Number, { 269, 9, 55, 15 }, 0xff000000, 0xfffcfcfc, 64, 0, 127, 0, 12 },
    // 8 buttons of 15 at (40, 80), 3 kept
    GuiCase { "RadioHorizontal", radioHorizontal, "hradio", Type::RadioHorizontal, { 29, 59, 121, 16 }, 0xff000000, 0xfffcfcfc, 3, 0, 7, 8, 12 },
    // 4 buttons of 15 at (200, 200), outside the area, 2 kept
    GuiCase { "RadioVertical", radioVertical, "hradio", Type::RadioVertical, { 189, 179, 16, 61 }, 0xff000000, 0xfffcfcfc, 2, 0, 3, 4, 12 },
    // selectable 15, visible 100 by 60 at (300, 100); a canvas has no foreground of its own; font 14
    GuiCase { "Panel", panel, "cnv", Type::Panel, { 289, 79, 101, 61 }, 0xff000000, 0xffe0e0e0, 0, 0, 1, 0, 16 },
    // 15 by 160 at (420, 100) with the meter's margins of 1 and 2
    GuiCase { "VuMeter", meter, "vu", Type::VuMeter, { 408, 77, 18, 165 }, 0xff000000, 0xff404040, 0, 0, 1, 0, 12 },
    // at (40, 120), a pixel lower in the engine; automatic width
    GuiCase { "Comment", comment, "text", Type::Comment, { 29, 100, 360, 200 }, 0xff000000, 0xffffffff, 0, 0, 1, 0, 13 },
    // at (40, 150), 30 characters wide
    GuiCase { "CommentWithWidth", wrappedComment, "text", Type::Comment, { 29, 130, 180, 200 }, 0xff000000, 0xffffffff, 0, 0, 1, 0, 13 },
    // 5 characters at (40, 230): the engine's box is 5 * 6 + 3 by 13 + 5, so 33 by 17;
    // limits 0 and 127 leave it unbounded; the loadbang set 42
    GuiCase { "AtomNumber", numberAtom, "gatom", Type::AtomNumber, { 29, 209, 33, 17 }, 0xff000000, 0xffffffff, 42, -largest, largest, 0, 13 },
    // 1 character at (100, 230): 9 wide; limits 1 and 127; one step
    GuiCase { "AtomNumberOneWide", toggleAtom, "gatom", Type::AtomNumber, { 89, 209, 9, 17 }, 0xff000000, 0xffffffff, 0, 1, 127, 1, 13 },
    // 10 characters at (160, 230): 63 wide; a symbol has no value
    GuiCase { "AtomSymbol", symbolAtom, "gatom", Type::AtomSymbol, { 149, 209, 63, 17 }, 0xff000000, 0xffffffff, 0, 0, 1, 0, 13 }),
    nameOf<GuiCase>);

//==============================================================================
struct TextCase
{
    const char* name;
    Listed index;
    // The text is available for comments, boxes and other objects alike, whereas the symbol is
    // filled only for a symbol box. The number box shows the difference: its text is "42", its
    // symbol is empty.
    std::string text, symbol;
};

class ObjectModelText : public testing::TestWithParam<TextCase> {};

TEST_P (ObjectModelText, TextsAndSymbolsAreThePatchsOwn)
{
    RecordingInstance engine ("gui.pd");
    const auto gui = listedGui (engine, GetParam().index);
    EXPECT_EQ (gui.getText(), GetParam().text);
    EXPECT_EQ (gui.getSymbol(), GetParam().symbol);
}

INSTANTIATE_TEST_SUITE_P (ObjectModel, ObjectModelText, testing::Values (
    TextCase { "Comment", comment, "a plain comment", "" },
    TextCase { "EscapedComma", wrappedComment, "wrapped at thirty characters, with a comma", "" },
    TextCase { "AtomNumber", numberAtom, "42", "" },
    TextCase { "AtomSymbol", symbolAtom, "hello", "hello" },
    TextCase { "Toggle", toggle, "tgl 20 1 empty empty empty 17 7 0 12 #00ff00 #0000ff #000000 5 5", "" }),
    nameOf<TextCase>);

//==============================================================================
TEST (ObjectModelGui, ANullObjectAnswersTheDefaults)
{
    RecordingInstance engine ("gui.pd");
    // The patch is real and only the object is null, so the defaults below come from the missing
    // object and not from a missing engine.
    pd::Gui gui (nullptr, engine.getPatch());

    EXPECT_EQ (gui.getClassName(), "");
    EXPECT_EQ (gui.getType(), Type::Invalid);
    EXPECT_EQ (gui.getBounds(), Bounds());
    EXPECT_EQ (gui.getForegroundColor().getARGB(), 0xff000000);
    EXPECT_EQ (gui.getBackgroundColor().getARGB(), 0xffffffff);
    EXPECT_EQ (gui.getValue(), 0.0f);
    EXPECT_EQ (gui.getMinimum(), 0.0f);
    EXPECT_EQ (gui.getMaximum(), 1.0f);
    EXPECT_EQ (gui.getNumberOfSteps(), 0);
    EXPECT_EQ (gui.getFontSize(), 0);
    EXPECT_EQ (gui.getText(), "");
    EXPECT_EQ (gui.getSymbol(), "");

    // Both setters must return without leaving a message: the count of processMessages calls stays
    // at 0.
    gui.setValue (1.0f);
    gui.setSymbol ("x");
    EXPECT_EQ (engine.processMessagesCalls, 0);
}

//==============================================================================
struct SetCase
{
    const char* name;
    Listed index;
    // The two differ only where the object itself limits its input. A radio of 8 buttons sent 20
    // ends at 7, its last button; a number box sent 300 keeps 300 even though its maximum is 127.
    float sent, delivered;
};

class ObjectModelSetValue : public testing::TestWithParam<SetCase> {};

TEST_P (ObjectModelSetValue, AValueReachesTheObjectWhenTheQueueIsDelivered)
{
    RecordingInstance engine ("gui.pd");
    auto gui = listedGui (engine, GetParam().index);
    // Each case sends a number other than the one the patch starts with, for instance 5 to a radio
    // at 3. Without that difference the check before delivery could not tell a waiting value from
    // one already applied.
    const auto before = gui.getValue();

    gui.setValue (GetParam().sent);
    // One call to the setter asks the engine to process its messages exactly once, and this
    // instance only counts the request; delivery is left to the explicit call below.
    EXPECT_EQ (engine.processMessagesCalls, 1);
    EXPECT_FLOAT_EQ (gui.getValue(), before);

    engine.sendQueuedMessages();
    EXPECT_FLOAT_EQ (gui.getValue(), GetParam().delivered);
}

INSTANTIATE_TEST_SUITE_P (ObjectModel, ObjectModelSetValue, testing::Values (
    SetCase { "Bang", bang, 1, 1 },   // it flashes
    SetCase { "SliderHorizontal", sliderHorizontal, 100, 100 },
    SetCase { "SliderVertical", sliderVertical, 2.5f, 2.5f },
    SetCase { "Toggle", toggle, 0, 0 },
    SetCase { "Number", number, 100.5f, 100.5f },
    SetCase { "NumberStoresEvenOutsideItsRange", number, 300, 300 },
    SetCase { "RadioHorizontal", radioHorizontal, 5, 5 },
    SetCase { "RadioKeepsToItsButtons", radioHorizontal, 20, 7 },
    SetCase { "RadioVertical", radioVertical, 1, 1 },
    SetCase { "AtomNumber", numberAtom, 12.5f, 12.5f },
    SetCase { "AtomNumberOneWide", toggleAtom, 1, 1 }),
    nameOf<SetCase>);

TEST (ObjectModelSetSymbol, ASymbolReachesTheBoxWhenTheQueueIsDelivered)
{
    RecordingInstance engine ("gui.pd");
    auto gui = listedGui (engine, symbolAtom);

    // The space is deliberate: the text has to arrive as one symbol and not as a list of two.
    gui.setSymbol ("two words");
    EXPECT_EQ (engine.processMessagesCalls, 1);
    EXPECT_EQ (gui.getSymbol(), "hello");

    engine.sendQueuedMessages();
    EXPECT_EQ (gui.getSymbol(), "two words");
    EXPECT_EQ (gui.getValue(), 0.0f);
}

//==============================================================================
struct QueueCase
{
    const char* name;
    Listed index;
    // Chooses the setter: true calls setSymbol, false calls setValue.
    bool symbol;
    // The expected number of processMessages calls, 0 or 1. A value of the wrong kind is dropped
    // before it reaches the queue, while a panel and a meter do accept a number.
    int queued;
};

class ObjectModelQueueing : public testing::TestWithParam<QueueCase> {};

TEST_P (ObjectModelQueueing, OnlyTheRightKindOfValueIsQueued)
{
    RecordingInstance engine ("gui.pd");
    auto gui = listedGui (engine, GetParam().index);
    if (GetParam().symbol)
        gui.setSymbol ("x");
    else
        gui.setValue (1.0f);

    EXPECT_EQ (engine.processMessagesCalls, GetParam().queued);
}

INSTANTIATE_TEST_SUITE_P (ObjectModel, ObjectModelQueueing, testing::Values (
    QueueCase { "ValueOnAComment", comment, false, 0 },
    QueueCase { "ValueOnASymbolAtom", symbolAtom, false, 0 },
    QueueCase { "ValueOnAPanel", panel, false, 1 },
    QueueCase { "ValueOnAMeter", meter, false, 1 },
    QueueCase { "SymbolOnASymbolAtom", symbolAtom, true, 1 },
    QueueCase { "SymbolOnANumberAtom", numberAtom, true, 0 },
    QueueCase { "SymbolOnAToggle", toggle, true, 0 }),
    nameOf<QueueCase>);

//==============================================================================
// gui_atoms.pd: number atom boxes of font 10 without graph-on-parent, first
// with several drag limits, then with several widths.
struct DragCase
{
    const char* name;
    // A plain number, because the enumerators of Listed describe gui.pd and mean nothing in
    // gui_atoms.pd.
    size_t index;
    float minimum, maximum;
};

class ObjectModelDragLimits : public testing::TestWithParam<DragCase> {};

// A limit at zero, or within epsilon of it, makes the box unbounded on both sides, so a stored
// range of 0 to 127 reads as -largest to largest. A lower limit of 0.001 already counts, and an
// inverted pair comes back as it is stored, 127 as minimum and 1 as maximum.
TEST_P (ObjectModelDragLimits, BothLimitsAwayFromZeroBoundTheBox)
{
    RecordingInstance engine ("gui_atoms.pd");
    const auto gui = listedGui (engine, GetParam().index);
    EXPECT_FLOAT_EQ (gui.getMinimum(), GetParam().minimum);
    EXPECT_FLOAT_EQ (gui.getMaximum(), GetParam().maximum);
}

INSTANTIATE_TEST_SUITE_P (ObjectModel, ObjectModelDragLimits, testing::Values (
    DragCase { "LowerZero", 0, -largest, largest },
    DragCase { "Positive", 1, 1, 127 },
    DragCase { "UpperZero", 2, -largest, largest },
    DragCase { "Negative", 3, -5, -1 },
    DragCase { "LowerWithinEpsilonOfZero", 4, -largest, largest },
    DragCase { "LowerSmallButUsable", 5, 0.001f, 127 },
    DragCase { "Inverted", 6, 127, 1 }),
    nameOf<DragCase>);

// The engine's box is 6 pixels a character plus 3 wide (3 characters at least
// when the width is automatic) and 18 high.
struct WidthCase
{
    const char* name;
    size_t index;
    // Twelve characters give 12 * 6 + 3 = 75 pixels, and an automatic width gives 3 * 6 + 3 = 21.
    // The width is the engine's own, while the height is its 18 less one.
    Bounds bounds;
    // Only a box one character wide has a step; from two characters on the answer is 0.
    int steps;
};

class ObjectModelAtomWidths : public testing::TestWithParam<WidthCase> {};

TEST_P (ObjectModelAtomWidths, TheWidthFollowsTheCharacters)
{
    RecordingInstance engine ("gui_atoms.pd");
    const auto gui = listedGui (engine, GetParam().index);
    EXPECT_EQ (gui.getBounds(), GetParam().bounds);
    EXPECT_EQ (gui.getNumberOfSteps(), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P (ObjectModel, ObjectModelAtomWidths, testing::Values (
    WidthCase { "OneCharacter", 7, { 99, 9, 9, 17 }, 1 },
    WidthCase { "TwoCharacters", 8, { 99, 39, 15, 17 }, 0 },
    WidthCase { "FiveCharacters", 0, { 9, 9, 33, 17 }, 0 },
    WidthCase { "Automatic", 9, { 99, 69, 21, 17 }, 0 },
    WidthCase { "TwelveCharacters", 10, { 99, 99, 75, 17 }, 0 },
    WidthCase { "SymbolOfThree", 11, { 99, 129, 21, 17 }, 0 }),
    nameOf<WidthCase>);

//==============================================================================
TEST (ObjectModelInstances, EachInstanceReadsItsOwnPatch)
{
    RecordingInstance first ("gui.pd");
    RecordingInstance second ("gui.pd");
    // Both instances are alive before anything is set, and the other one was made last. A set or a
    // read that went to the latest instance would show up in the two checks at the end.
    auto firstToggle = listedGui (first, toggle);

    firstToggle.setValue (0.0f);
    first.sendQueuedMessages();

    EXPECT_EQ (firstToggle.getValue(), 0.0f);
    EXPECT_EQ (listedGui (second, toggle).getValue(), 5.0f);
}

// The editor reads on its own thread while the engine takes values on another.
TEST (ObjectModelInstances, AnotherThreadReadsWhileTheEngineTakesValues)
{
    RecordingInstance engine ("gui.pd");
    const auto reader = listedGui (engine, sliderHorizontal);
    // A copy refers to the same slider, so the two threads share the engine's object but not a
    // Gui.
    auto writer = reader;
    std::atomic<bool> done { false };
    // The other thread only counts what it finds wrong, and the count is checked after the join.
    std::atomic<int> outOfRange { 0 };

    std::thread editor ([&]
    {
        while (! done)
            if (const auto value = reader.getValue(); value < 0.0f || value > 127.0f)
                ++outOfRange;
    });

    for (int i = 0; i < 2000; ++i)
    {
        // Runs through 0..127 again and again, which is the slider's full range, so whatever
        // moment the reader catches, a correct reading lies within its bounds.
        writer.setValue (static_cast<float> (i % 128));
        engine.sendQueuedMessages();
    }

    // The flag ends the reader's loop and must be set before join, which would otherwise wait for
    // ever. The join in turn has to come before the thread, the counters and the engine go out of
    // scope.
    done = true;
    editor.join();
    EXPECT_EQ (outOfRange, 0);
    // The last pass sends 1999 % 128 = 79, so the final value also shows that no set was lost at
    // the end.
    EXPECT_EQ (reader.getValue(), static_cast<float> (1999 % 128));
}
