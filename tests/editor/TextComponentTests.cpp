/*
 * Puts the editor's number, atom, list and comment components on the objects of a loaded test
 * patch, works them with made-up mouse and key events, and checks three results: what the patch
 * prints, what its object holds and what the component shows or paints. The fixture owns one
 * component at a time, and a call to make replaces it. Gestures go straight to that component's
 * mouse handlers, while typed text goes through the text editor that its child label opens.
 * Printed lines gather until they are taken, so a test that compares them must first drop what its
 * own preparation printed. The parameterised suites share the fixture and list their cases as
 * data, and the drawing tests render the component into an image and probe pixels.
 */
#include "EditorEvents.h"
#include "NamedCases.h"
#include "ProcessorFixture.h"

#include "editor/GuiAtomNumber.h"
#include "editor/GuiAtomList.h"
#include "editor/GuiAtomSymbol.h"
#include "editor/GuiComment.h"
#include "editor/GuiNumber.h"
#include "editor/TarvLookAndFeel.h"
#include "editor/TarvelinEditorMouseManager.h"

#include <functional>
#include <memory>
#include <ostream>

namespace juce
{
    // GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to stand in
    // the namespace of the type they print. Outside juce, a failed comparison would fall back to
    // GoogleTest's generic printing.
    template <typename Value>
    void PrintTo (const Rectangle<Value>& rectangle, std::ostream* stream)
    {
        *stream << rectangle.toString().toStdString();
    }

    // The quotes keep an empty or space-ended text visible in a failure message.
    inline void PrintTo (const String& text, std::ostream* stream)
    {
        *stream << '"' << text.toStdString() << '"';
    }
}

namespace
{
    using Lines = std::vector<std::string>;

    // The GUI objects of text.pd, in the patch's order.
    enum Listed : size_t { number, numberAtom, boundedAtom, toggleAtom, symbolAtom, comment, narrowComment, listAtom };

    const std::string mouseDown = "gui: mouse 1";
    const std::string mouseUp = "gui: mouse 0";

    // What a double-click followed by a committed or abandoned text brings.
    const Lines editorOpenedAndClosed { mouseDown, mouseDown, mouseUp };

    // Takes the first list by value and appends to that copy, so the shared constants passed in
    // stay as they are.
    Lines concatenate (Lines lines, const Lines& more)
    {
        lines.insert (lines.end(), more.begin(), more.end());
        return lines;
    }

    // The editor's own words for a committed number: its own bracket around the value.
    Lines committed (const std::string& printed)
    {
        // Six lines in all: for "number: 127" they are mouse 1, mouse 1, mouse 0, mouse 1, number:
        // 127, mouse 0.
        return concatenate (editorOpenedAndClosed, { mouseDown, printed, mouseUp });
    }

    // The comparison is strict, so white, black and greys fail, as does the number box's cyan,
    // which has no red at all.
    bool isReddish (juce::Colour colour)  { return colour.getRed() > colour.getGreen(); }
    // The alpha test matters because a transparent black pixel has brightness 0 and would
    // otherwise count as ink in an image that starts out clear.
    bool isDark (juce::Colour colour)     { return colour.getAlpha() > 128 && colour.getBrightness() < 0.5f; }

    // The outline's pixels, which its edges cover all but a rounding's worth.
    bool isOutline (juce::Colour colour)  { return colour.getAlpha() > 250 && colour.getBrightness() < 0.02f; }

    // True when some pixel of the area passes the test.
    bool anyPixel (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
    {
        // The right and bottom edges are exclusive, and an empty area gives false.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (test (image.getPixelAt (x, y)))
                    return true;

        return false;
    }

    // The last row that holds any ink, or -1.
    int lastInkedRow (const juce::Image& image)
    {
        // The decrement sits in the condition, so the first row looked at is height - 1 and the
        // last is 0. An image without rows falls through to -1.
        for (int y = image.getHeight(); --y >= 0;)
            if (anyPixel (image, { 0, y, image.getWidth(), 1 }, isDark))
                return y;

        return -1;
    }
}

//==============================================================================
// Components on the objects of text.pd, whose [r gui] and object outlets are
// printed. Values sent by the components are delivered at once, as no block
// runs; the look and feel is installed as the editor does.
class TextComponents : public ProcessorFixture
{
protected:
    // The base fixture comes first because load and the mouse manager need its processor. The look
    // and feel is in place before a component is built, and the closing takeConsole drops what
    // loading the patch printed.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&TarvLookAndFeel::getInstance());
        load ("", "../editor/text.pd");
        mouseManager = std::make_unique<TarvelinEditorMouseManager> (*processor);
        takeConsole();
    }

    // Undoes SetUp in reverse: the component was built on the mouse manager, and the manager on
    // the processor, so they go in that order before the base fixture ends. Passing nullptr gives
    // JUCE its own default look and feel back, so the next test does not inherit this one.
    void TearDown() override
    {
        component.reset();
        mouseManager.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ProcessorFixture::TearDown();
    }

    // Listed is used as a plain index, so the enum has to keep the order of the patch's objects.
    // With at(), an index past the end throws instead of reading beyond the list.
    pd::Gui guiAt (Listed index)
    {
        return processor->getPatch().getGuis().at (index);
    }

    // What the patch object holds, set as if the patch had changed it.
    float patchValue (Listed index)                 { return guiAt (index).getValue(); }
    // Changes the object without telling the component, which is how the tests tell a value read
    // from the patch from one the component remembers.
    void setPatchValue (Listed index, float value)  { guiAt (index).setValue (value); }

    // The component class that the editor makes for each object of the patch.
    PluginEditorObject& make (Listed index)
    {
        using Type = pd::Gui::Type;
        // The type comes from the patch object, not from the index, so the bounded and
        // one-character atoms both become a GuiAtomNumber. Whatever is not a number, atom or list
        // type ends up as a GuiComment.
        const auto gui = guiAt (index);
        const auto type = gui.getType();

        // An assignment destroys the previous component, so a reference from an earlier make must
        // not be used after the next one.
        if (type == Type::Number)
            component = std::make_unique<GuiNumber> (*mouseManager, gui);
        else if (type == Type::AtomNumber)
            component = std::make_unique<GuiAtomNumber> (*mouseManager, gui);
        else if (type == Type::AtomSymbol)
            component = std::make_unique<GuiAtomSymbol> (*mouseManager, gui);
        else if (type == Type::AtomList)
            component = std::make_unique<GuiAtomList> (*mouseManager, gui);
        else
            component = std::make_unique<GuiComment> (*mouseManager, gui);

        // Drops what was printed up to here, including the line that makeHolding's value may
        // bring, so the test's first takePrinted starts with its own gesture.
        takeConsole();
        return *component;
    }

    // The component on an object that first holds the value.
    PluginEditorObject& makeHolding (Listed index, float value)
    {
        // The value has to be set before the component exists, so that the component finds it at
        // construction and needs no update.
        setPatchValue (index, value);
        return make (index);
    }

    //==============================================================================
    juce::MouseEvent mouseEvent (juce::Point<float> position, juce::Point<float> downPosition,
                                 juce::ModifierKeys modifiers, int clicks) const
    {
        // Both component arguments are the tested component, so positions are relative to its top
        // left corner. The last argument marks the event as a drag as soon as the position differs
        // from the press, even by a single pixel, without JUCE's usual movement threshold.
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, component.get(), component.get(),
                 now, downPosition, now, clicks, position != downPosition };
    }

    // Calls the handler directly, past JUCE's hit testing. Whether the component lets the mouse
    // through at all is therefore checked apart, with getInterceptsMouseClicks.
    void press (juce::ModifierKeys modifiers = {})  { component->mouseDown (mouseEvent (start, start, modifiers, 1)); }
    void release()                                  { component->mouseUp (mouseEvent (start, start, {}, 1)); }
    void doubleClick()                              { component->mouseDoubleClick (mouseEvent (start, start, {}, 2)); }

    // The distance is counted from the press, not from the previous drag: -10 and then 5 on a
    // value of 42 gives 52 and then 37. Positive is downwards and lowers the value.
    void dragBy (int pixelsDown)
    {
        component->mouseDrag (mouseEvent (start.translated (0.0f, (float) pixelsDown), start, {}, 1));
    }

    void click()
    {
        press();
        release();
    }

    //==============================================================================
    juce::Label& label()
    {
        // The label is expected to be the first child. A comment has no children, so its tests
        // must not call this.
        auto* child = dynamic_cast<juce::Label*> (component->getChildComponent (0));
        EXPECT_NE (child, nullptr);
        return *child;
    }

    juce::String shownText()  { return label().getText(); }

    // Null while no text is being edited, which is also how the tests see that the editor has
    // closed.
    juce::TextEditor* textEditor()  { return label().getCurrentTextEditor(); }

    // Types into the editor that a double-click opened, then presses the key
    // and lets JUCE deliver it as it does for a real keyboard.
    void typeAndPress (const juce::String& text, int keyCode)
    {
        // An ASSERT leaves this function alone, so a test goes on to its own checks after a
        // failure here.
        doubleClick();
        auto* editor = textEditor();
        ASSERT_NE (editor, nullptr);

        // Replaces the whole text, so the old value does not mix with the typed one; false keeps
        // the editor from announcing the change.
        editor->setText (text, false);
        // The label deletes its editor when it closes, so the wait asks for the editor anew rather
        // than using the pointer from above.
        editor->keyPressed (juce::KeyPress (keyCode));
        EXPECT_TRUE (runUntil ([this] { return textEditor() == nullptr; }));
    }

    void type (const juce::String& text)  { typeAndPress (text, juce::KeyPress::returnKey); }
    void typeAndEscape (const juce::String& text)  { typeAndPress (text, juce::KeyPress::escapeKey); }

    juce::Image render()
    {
        // The image starts fully transparent, so a pixel that the component leaves unpainted keeps
        // alpha 0. The cut corner is recognised by that.
        juce::Image image (juce::Image::ARGB, component->getWidth(), component->getHeight(), true);

        {
            // The inner scope ends the Graphics before the image is handed out. Painting the
            // entire component includes its child label, and so the text.
            juce::Graphics g (image);
            component->paintEntireComponent (g, false);
        }

        return image;
    }

    // Members are destroyed in reverse order, so JUCE's GUI runtime, declared first, outlasts the
    // mouse manager and the component.
    const juce::ScopedJuceInitialiser_GUI runtime;
    // A point that lies inside even the smallest box, the one-character atom of 9 by 17 pixels.
    const juce::Point<float> start { 5.0f, 5.0f };
    std::unique_ptr<TarvelinEditorMouseManager> mouseManager;
    std::unique_ptr<PluginEditorObject> component;
};

//==============================================================================
struct LabelCase
{
    const char* name;
    Listed index;
    // The first rectangle is the component's own, the second the label's within the component.
    juce::Rectangle<int> bounds, labelBounds;
    juce::uint32 textColour;
    juce::String text;
};

class TextComponentLabel : public TextComponents,
                           public testing::WithParamInterface<LabelCase> {};

TEST_P (TextComponentLabel, ShowsTheObjectsTextInTheDefaultFontAtTheObjectsSize)
{
    const auto& expected = GetParam();
    auto& shown = make (expected.index);
    auto& text = label();

    EXPECT_EQ (shown.getBounds(), expected.bounds);
    EXPECT_EQ (text.getBounds(), expected.labelBounds);
    EXPECT_EQ (text.getText(), expected.text);
    EXPECT_EQ (text.findColour (juce::Label::textColourId).getARGB(), expected.textColour);
    EXPECT_EQ (text.getFont().getTypefaceName(), getMonospacedFont().getTypefaceName());
    EXPECT_EQ (text.getFont().getHeight(), (float) guiAt (expected.index).getFontSize());
    EXPECT_EQ (text.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (text.getBorderSize(), juce::BorderSize<int> (3, 1, 1, 1));
    // The label neither edits by itself nor takes the mouse. Clicks fall through to the component,
    // whose double-click handler opens the label's editor.
    EXPECT_FALSE (text.isEditable());
    EXPECT_TRUE (text.isVisible());

    bool clicks = false, childClicks = false;
    text.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    shown.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    EXPECT_FALSE (childClicks);
}

// text.pd has font 10: IEM font 10 is 12 pixels, the canvas's font 13. The
// number box is 5 digits by 14, the atom boxes 5, 1 and 10 characters wide.
INSTANTIATE_TEST_SUITE_P (TextComponents, TextComponentLabel, testing::Values (
    // the left half-height square is the triangle's
    LabelCase { "Number", number, { 9, 9, 55, 15 }, { 7, 0, 47, 15 }, 0xffff0000, "64" },
    LabelCase { "AtomNumber", numberAtom, { 9, 39, 33, 17 }, { 2, 0, 30, 16 }, 0xff000000, "0" },
    LabelCase { "AtomNumberOneWide", toggleAtom, { 149, 39, 9, 17 }, { 2, 0, 6, 16 }, 0xff000000, "0" },
    LabelCase { "AtomSymbol", symbolAtom, { 9, 69, 63, 17 }, { 2, 0, 60, 16 }, 0xff000000, "hello" }),
    nameOf<LabelCase>);

//==============================================================================
struct DragCase
{
    const char* name;
    Listed index;
    float startValue;
    bool shift;
    // One drag event for each entry, all measured from the same press.
    std::vector<int> pixelsDown;
    Lines printed;
    // What the object holds after the release, with any limit applied.
    float value;
    juce::String shown;
};

class TextComponentDrag : public TextComponents,
                          public testing::WithParamInterface<DragCase> {};

TEST_P (TextComponentDrag, SendsAUnitAPixelUpwardsWithinTheRange)
{
    const auto& expected = GetParam();
    makeHolding (expected.index, expected.startValue);

    // Shift is given to the press alone; the drag events carry no modifiers. The finer step
    // therefore has to be settled at the mouse down.
    press (juce::ModifierKeys (expected.shift ? juce::ModifierKeys::shiftModifier : 0));
    for (const auto pixels : expected.pixelsDown)
        dragBy (pixels);
    release();

    EXPECT_EQ (takePrinted(), expected.printed);
    // Compared with a float's tolerance, as steps of a tenth such as 64 + 3 * 0.1 need not give
    // exactly 64.3f.
    EXPECT_FLOAT_EQ (patchValue (expected.index), expected.value);
    EXPECT_EQ (shownText(), expected.shown);
}

// A pixel is worth 1, or 0.1 with shift. From 64, -10 gives 74 and -100 would give 164, which is
// held at 127; 70 down would give -6, held at 0. With shift, -10 gives 65. The bounded atom stops
// at 10 and -10, and the plain atom has no limit here.
INSTANTIATE_TEST_SUITE_P (TextComponents, TextComponentDrag, testing::Values (
    DragCase { "NumberUp", number, 64, false, { -10 }, { mouseDown, "number: 74", mouseUp }, 74, "74" },
    DragCase { "NumberUpPastItsMaximum", number, 64, false, { -10, -100 },
               { mouseDown, "number: 74", "number: 127", mouseUp }, 127, "127" },
    DragCase { "NumberDownPastItsMinimum", number, 64, false, { 5, 70 },
               { mouseDown, "number: 59", "number: 0", mouseUp }, 0, "0" },
    DragCase { "NumberWithShift", number, 64, true, { -10 }, { mouseDown, "number: 65", mouseUp }, 65, "65" },
    DragCase { "NumberWithShiftByTenths", number, 64, true, { -3 }, { mouseDown, "number: 64.3", mouseUp }, 64.3f, "64.3" },
    DragCase { "UnboundedAtom", numberAtom, 42, false, { -10, 5 },
               { mouseDown, "atom: 52", "atom: 37", mouseUp }, 37, "37" },
    DragCase { "UnboundedAtomWithShift", numberAtom, 42, true, { -5 }, { mouseDown, "atom: 42.5", mouseUp }, 42.5f, "42.5" },
    DragCase { "BoundedAtomUp", boundedAtom, 0, false, { -30 }, { mouseDown, "bounded: 10", mouseUp }, 10, "10" },
    DragCase { "BoundedAtomDown", boundedAtom, 0, false, { 30 }, { mouseDown, "bounded: -10", mouseUp }, -10, "-10" }),
    nameOf<DragCase>);

TEST_F (TextComponents, ADragStartsFromThePatchsValueAtTheMouseDown)
{
    // The component is made while the object holds 64, and no update follows the change to 100.
    // Only a press that reads the object again leads to 101; a drag from the shown text would end
    // at 65.
    make (number);
    setPatchValue (number, 100.0f);
    takePrinted();

    press();
    dragBy (-1);

    EXPECT_EQ (patchValue (number), 101.0f);
}

TEST_F (TextComponents, AClickWithoutADragSendsNoValue)
{
    // The press and release still bracket the gesture, but no number line stands between them.
    make (number);

    click();

    EXPECT_EQ (takePrinted(), (Lines { mouseDown, mouseUp }));
}

//==============================================================================
struct ToggleCase
{
    const char* name;
    float startValue;
    std::string printed;
    float value;
};

class TextComponentToggle : public TextComponents,
                            public testing::WithParamInterface<ToggleCase> {};

TEST_P (TextComponentToggle, AOneCharacterAtomSwitchesOnTheMouseDown)
{
    const auto& expected = GetParam();
    makeHolding (toggleAtom, expected.startValue);

    // The lines are taken between press and release, so the new value is tied to the mouse down;
    // the release adds nothing but the closing line.
    press();
    EXPECT_EQ (takePrinted(), (Lines { mouseDown, expected.printed }));
    EXPECT_EQ (patchValue (toggleAtom), expected.value);
    EXPECT_EQ (shownText(), juce::String (expected.value));

    release();
    EXPECT_EQ (takePrinted(), (Lines { mouseUp }));
}

// Anything up to the smallest step above zero counts as off.
INSTANTIATE_TEST_SUITE_P (TextComponents, TextComponentToggle, testing::Values (
    ToggleCase { "OffGoesOn", 0, "toggle: 1", 1 },
    ToggleCase { "OnGoesOff", 1, "toggle: 0", 0 },
    ToggleCase { "AnyPositiveValueGoesOff", 5, "toggle: 0", 0 },
    ToggleCase { "ANegativeValueGoesOn", -2, "toggle: 1", 1 },
    ToggleCase { "ATinyValueGoesOn", 1.0e-8f, "toggle: 1", 1 }),
    nameOf<ToggleCase>);

TEST_F (TextComponents, AOneCharacterAtomTogglesOnEveryClick)
{
    // Two clicks on one component show that the second starts from the value the first one left.
    make (toggleAtom);

    click();
    EXPECT_EQ (patchValue (toggleAtom), 1.0f);

    click();
    EXPECT_EQ (patchValue (toggleAtom), 0.0f);
}

TEST_F (TextComponents, AOneCharacterAtomCanNeitherBeDraggedNorTypedInto)
{
    make (toggleAtom);
    // The press switches the atom on and its lines are dropped. The drag and the double-click
    // after it must then print nothing, not even a mouse line, and leave the value at 1.
    press();
    takePrinted();

    dragBy (-20);
    doubleClick();

    EXPECT_TRUE (takePrinted().empty());
    EXPECT_EQ (patchValue (toggleAtom), 1.0f);
    EXPECT_EQ (textEditor(), nullptr);
}

//==============================================================================
struct TypingCase
{
    const char* name;
    Listed index;
    float startValue;
    juce::String typed;
    Lines printed;
    float value;
    // May differ from the value: committing an empty text leaves the label blank while the object
    // keeps its 64.
    juce::String shown;
};

class TextComponentTyping : public TextComponents,
                            public testing::WithParamInterface<TypingCase> {};

// Commits through the return key, then checks the printed lines, the object and the label. For
// "200" on the number box the limit comes first, so all three have 127 and the typed number
// appears nowhere.
TEST_P (TextComponentTyping, ACommittedTextSendsItsNumberWithinTheRange)
{
    const auto& expected = GetParam();
    makeHolding (expected.index, expected.startValue);

    type (expected.typed);

    EXPECT_EQ (takePrinted(), expected.printed);
    EXPECT_FLOAT_EQ (patchValue (expected.index), expected.value);
    EXPECT_EQ (shownText(), expected.shown);
}

// The double-click's edition, the editor's own edition, then the commit's.
INSTANTIATE_TEST_SUITE_P (TextComponents, TextComponentTyping, testing::Values (
    TypingCase { "NumberAboveItsMaximum", number, 64, "200", committed ("number: 127"), 127, "127" },
    TypingCase { "NumberBelowItsMinimum", number, 64, "-3", committed ("number: 0"), 0, "0" },
    TypingCase { "NumberWithAFraction", number, 64, "12.5", committed ("number: 12.5"), 12.5f, "12.5" },
    TypingCase { "NumberEmptyTextSendsNothing", number, 64, "", editorOpenedAndClosed, 64, "" },
    TypingCase { "AtomLettersAreZero", numberAtom, 42, "abc", committed ("atom: 0"), 0, "0" },
    TypingCase { "AtomReadsTheLeadingNumber", numberAtom, 42, "12abc", committed ("atom: 12"), 12, "12" },
    TypingCase { "AtomMillionInExponentForm", numberAtom, 42, "1000000", committed ("atom: 1e+06"), 1.0e6f, "1e+06" },
    TypingCase { "AtomTenth", numberAtom, 42, "0.1", committed ("atom: 0.1"), 0.1f, "0.1" },
    TypingCase { "AtomLongNumberIsShownInFull", numberAtom, 42, "123456", committed ("atom: 123456"), 123456, "123456" },
    TypingCase { "BoundedAtomAboveItsLimit", boundedAtom, 0, "99", committed ("bounded: 10"), 10, "10" }),
    nameOf<TypingCase>);

TEST_F (TextComponents, ADoubleClickOpensTheEditorWithTheWholeTextSelected)
{
    for (const auto index : { number, numberAtom, symbolAtom })
    {
        // Making the next component removes the previous one with its open editor, and drops the
        // lines that this may have printed.
        make (index);
        const auto text = shownText();

        doubleClick();

        auto* editor = textEditor();
        ASSERT_NE (editor, nullptr) << index;
        EXPECT_EQ (editor->getText(), text);
        EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, text.length()));
        EXPECT_EQ (editor->getLeftIndent(), 0);
        EXPECT_EQ (editor->getTopIndent(), 2);
        EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0));
        // The editor is still open here, so the closing mouse 0 that editorOpenedAndClosed ends
        // with has not come yet.
        EXPECT_EQ (takePrinted(), (Lines { mouseDown, mouseDown }));
    }
}

TEST_F (TextComponents, EscapeClosesTheEditorWithoutAChange)
{
    make (number);

    // 99 lies within the box's range of 0 to 127, so a commit would have been visible as 99.
    typeAndEscape ("99");

    EXPECT_EQ (takePrinted(), editorOpenedAndClosed);
    EXPECT_EQ (patchValue (number), 64.0f);
    EXPECT_EQ (shownText(), "64");
}

TEST_F (TextComponents, AnEmptiedLabelShowsTheNextValueOfTheObject)
{
    make (number);
    type ("");

    // The object still holds 64, and an update without a change must not write it back into the
    // emptied label. The new value 3 is what brings text again.
    component->update();
    EXPECT_EQ (shownText(), "");

    setPatchValue (number, 3.0f);
    component->update();
    EXPECT_EQ (shownText(), "3");
}

//==============================================================================
TEST_F (TextComponents, UpdateShowsTheObjectsNewNumber)
{
    make (numberAtom);

    // A value this small shows the exponent form in the label, while the component itself keeps
    // the exact float.
    setPatchValue (numberAtom, 1.0e-5f);
    component->update();

    EXPECT_EQ (shownText(), "1e-05");
    EXPECT_EQ (component->getValueOriginal(), 1.0e-5f);
}

TEST_F (TextComponents, DuringADragThePatchsNumberIsNotShown)
{
    make (number);
    press();
    dragBy (-1);

    // The drag has already sent 65 when the patch sets 5. The label stays at 65 until the release,
    // which sends no value of its own, so the next update finds the patch's 5.
    setPatchValue (number, 5.0f);
    component->update();
    EXPECT_EQ (shownText(), "65");

    release();
    component->update();
    EXPECT_EQ (shownText(), "5");
}

//==============================================================================
struct SymbolCase
{
    const char* name;
    juce::String typed;
    Lines printed;
    // What the object holds, as UTF-8 bytes. After an empty text it is still the old symbol,
    // although the label shows nothing.
    std::string symbol;
    juce::String shown;
};

class TextComponentSymbol : public TextComponents,
                            public testing::WithParamInterface<SymbolCase> {};

TEST_P (TextComponentSymbol, ACommittedTextIsSentAsOneSymbol)
{
    const auto& expected = GetParam();
    make (symbolAtom);

    type (expected.typed);

    EXPECT_EQ (takePrinted(), expected.printed);
    EXPECT_EQ (guiAt (symbolAtom).getSymbol(), expected.symbol);
    EXPECT_EQ (shownText(), expected.shown);
}

// No edition of its own around the symbol: the double-click's and the editor's only.
// Pd's print escapes a space inside a symbol.
INSTANTIATE_TEST_SUITE_P (TextComponents, TextComponentSymbol, testing::Values (
    SymbolCase { "OneWord", "world", concatenate (editorOpenedAndClosed, { "symbol: symbol world" }), "world", "world" },
    SymbolCase { "WithASpace", "hello world",
                 concatenate (editorOpenedAndClosed, { "symbol: symbol hello\\ world" }), "hello world", "hello world" },
    SymbolCase { "Utf8BytesAsTyped", juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f" "e"),
                 concatenate (editorOpenedAndClosed, { "symbol: symbol gr\xc3\xbc\xc3\x9f" "e" }),
                 "gr\xc3\xbc\xc3\x9f" "e", juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f" "e") },
    SymbolCase { "EmptyTextSendsNothing", "", editorOpenedAndClosed, "hello", "" }),
    nameOf<SymbolCase>);

// A list box: the words go as one list, numbers as floats, as Pd reads them.
TEST_F (TextComponents, AListBoxSendsItsWordsAsOneListAndShowsTheObjectsList)
{
    make (listAtom);

    // The words 1 and 3.5 become floats and two becomes a symbol, yet they leave the box in a
    // single message and so print as a single line.
    type ("1 two 3.5");
    EXPECT_EQ (takePrinted(), concatenate (editorOpenedAndClosed, { "list: 1 two 3.5" }));
    EXPECT_EQ (guiAt (listAtom).getText(), "1 two 3.5");
    EXPECT_EQ (shownText(), "1 two 3.5");

    // A list that reaches the object from the patch's side; the label follows at the next update.
    processor->enqueueMessages ("list-in", "list", { pd::Atom (4.0f), pd::Atom ("five") });
    component->update();
    EXPECT_EQ (shownText(), "4 five");
}

TEST (GuiAtomListWords, AreFloatsWhenWhollyNumbers)
{
    // Spaces at either end make no empty words. -2.5e1 is read whole, as -25, while 3y stays a
    // symbol: a leading number is not enough here, unlike in a number box, where 12abc gives 12.
    const auto list = GuiAtomList::parseList ("  1 -2.5e1 x 3y  ");
    // An ASSERT, since the lines below index the list up to 3.
    ASSERT_EQ (list.size(), 4u);
    EXPECT_TRUE (list[0].isFloat());
    EXPECT_EQ (list[0].value, 1.0f);
    EXPECT_EQ (list[1].value, -25.0f);
    EXPECT_FALSE (list[2].isFloat());
    EXPECT_EQ (list[2].symbol, "x");
    EXPECT_EQ (list[3].symbol, "3y");
    EXPECT_TRUE (GuiAtomList::parseList ("").empty());
}

TEST_F (TextComponents, ASingleClickOnASymbolBoxDoesNothing)
{
    make (symbolAtom);

    // Unlike a number box, a symbol box does not even send the mouse lines for a single click or a
    // drag.
    click();
    dragBy (-10);

    EXPECT_TRUE (takePrinted().empty());
    EXPECT_EQ (shownText(), "hello");
}

TEST_F (TextComponents, UpdateShowsTheObjectsNewSymbolWhenNotEdited)
{
    make (symbolAtom);

    guiAt (symbolAtom).setSymbol ("first");
    component->update();
    EXPECT_EQ (shownText(), "first");

    // With the editor open, an update must touch neither the text being edited nor the label
    // behind it.
    doubleClick();
    guiAt (symbolAtom).setSymbol ("second");
    component->update();
    EXPECT_EQ (textEditor()->getText(), "first");
    EXPECT_EQ (shownText(), "first");

    // Escape throws the typed text away, and the next update shows the symbol that arrived during
    // the edit. The component must therefore not count "second" as shown when it skipped it.
    typeAndEscape ("ignored");
    component->update();
    EXPECT_EQ (shownText(), "second");
}

//==============================================================================
TEST_F (TextComponents, ACommentTakesNoMouse)
{
    auto& shown = make (comment);

    // Both start as true, so the false that is expected can only come from the call.
    bool clicks = true, childClicks = true;
    shown.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_EQ (shown.getNumChildComponents(), 0);
    EXPECT_EQ (shown.getBounds(), juce::Rectangle<int> (9, 100, 360, 200));
}

//==============================================================================
// The number box: cyan, with a red triangle and red text, 55 by 15.
TEST_F (TextComponents, TheNumberBoxShowsItsTriangleCutCornerAndText)
{
    make (number);
    const auto image = render();
    const int w = image.getWidth(), h = image.getHeight();
    // Cyan has no red, so isReddish cannot mistake the background for the triangle.
    const auto background = juce::Colour (0xff00ffff);

    EXPECT_EQ (image.getPixelAt (w - 1, 0).getAlpha(), 0);                    // the cut corner
    EXPECT_TRUE (isOutline (image.getPixelAt (0, h / 2)));                    // the outline
    EXPECT_TRUE (isOutline (image.getPixelAt (w - 1, h / 2)));
    EXPECT_TRUE (isOutline (image.getPixelAt (w / 2, h - 1)));
    EXPECT_TRUE (isOutline (image.getPixelAt (w / 2, 0)));
    EXPECT_TRUE (isReddish (image.getPixelAt (4, 4)));                        // the triangle's two sides,
    EXPECT_TRUE (isReddish (image.getPixelAt (4, h - 5)));                    // clear of the inlet and outlet
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::black);                // which it has, without names
    EXPECT_EQ (image.getPixelAt (1, h - 2), juce::Colours::black);
    // The tip: with a height of 15 this is the pixel (6, 6), where the sides that start at the
    // left edge meet, just left of the label at x = 7.
    EXPECT_TRUE (isReddish (image.getPixelAt (h / 2 - 1, h / 2 - 1)));
    EXPECT_EQ (image.getPixelAt (2, h / 2), background);                      // inside it, the background
    EXPECT_EQ (image.getPixelAt (w - 3, h - 3), background);
    EXPECT_TRUE (anyPixel (image, label().getBounds(), [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 100; }));
}

TEST_F (TextComponents, AnAtomBoxHasTheCutCornerButNoTriangle)
{
    // The numeric and the symbol box are separate classes, so each is checked for the same frame.
    for (const auto index : { numberAtom, symbolAtom })
    {
        make (index);
        const auto image = render();
        const int w = image.getWidth(), h = image.getHeight();

        EXPECT_EQ (image.getPixelAt (w - 1, 0).getAlpha(), 0) << index;
        EXPECT_TRUE (isOutline (image.getPixelAt (0, h / 2))) << index;
        // The bottom right corner is outlined, so the cut is at the top right alone.
        EXPECT_TRUE (isOutline (image.getPixelAt (w - 1, h - 1))) << index;
        EXPECT_EQ (image.getPixelAt (3, 3), juce::Colours::white) << index;          // no triangle's sides
        EXPECT_EQ (image.getPixelAt (3, h - 4), juce::Colours::white) << index;
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::black) << index;          // the inlet and outlet,
        EXPECT_EQ (image.getPixelAt (1, h - 2), juce::Colours::black) << index;      // as Pd draws them without names
        EXPECT_TRUE (anyPixel (image, label().getBounds(), isDark)) << index;
    }
}

TEST_F (TextComponents, ACommentIsDrawnInBlackAndWrappedAtItsWidth)
{
    const auto lineHeight = guiAt (comment).getFontSize();

    make (comment);
    const auto oneLine = render();
    // The first line's height is searched for ink, then the last inked row shows that no second
    // line follows. The 4 pixels leave room for the offset from the top and for descenders.
    EXPECT_TRUE (anyPixel (oneLine, { 0, 0, 100, lineHeight }, isDark));
    EXPECT_LT (lastInkedRow (oneLine), lineHeight + 4);

    // "one two three four five" in 48 pixels: four lines, as "one two" fits.
    make (narrowComment);
    const auto wrapped = render();
    EXPECT_EQ (wrapped.getWidth(), 48);
    // At 13 pixels a line the last ink lies between rows 40 and 55: below where three lines would
    // end, and above the end of a fifth.
    EXPECT_GT (lastInkedRow (wrapped), 3 * lineHeight);
    EXPECT_LT (lastInkedRow (wrapped), 4 * lineHeight + 4);
}
