/*
 * Checks how an editor component follows one GUI object of a Pure Data patch: its range, the
 * mapping between values and fractions, and editions, during which the patch's changes are held
 * back. A test picks an object by its place in the patch, changes one side and reads the other.
 * What the component sets reaches the patch at once, but a change in the patch is seen only at
 * update() or when an edition starts. The component is built on the mouse manager and that on the
 * processor, so they are taken down in the reverse order. The last test checks which class each
 * kind of object gets.
 */
#include "ProcessorFixture.h"

#include "editor/GuiAtomNumber.h"
#include "editor/GuiAtomSymbol.h"
#include "editor/GuiBang.h"
#include "editor/GuiAtomList.h"
#include "editor/GuiComment.h"
#include "editor/GuiGraph.h"
#include "editor/GuiNumber.h"
#include "editor/GuiPanel.h"
#include "editor/GuiRadioHorizontal.h"
#include "editor/GuiRadioVertical.h"
#include "editor/GuiSliderHorizontal.h"
#include "editor/GuiSliderVertical.h"
#include "editor/GuiToggle.h"
#include "editor/GuiVuMeter.h"
#include "editor/PluginEditorObject.h"
#include "editor/TarvelinEditorMouseManager.h"

#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>

namespace
{
    using Lines = std::vector<std::string>;

    // The GUI objects of Objects.pd, in the patch's order.
    enum Listed : size_t { invertedSlider, slider, numberAtom };

    // Opens the base's range and state to the tests.
    class ObjectProbe : public PluginEditorObject
    {
    public:
        using PluginEditorObject::PluginEditorObject;

        // The minimum is the start of the range, not its smaller end: the inverted slider has 10
        // here and 0 as its maximum.
        float getMinimum() const noexcept  { return minimum; }
        float getMaximum() const noexcept  { return maximum; }
        bool isEdited() const noexcept     { return edited; }
    };
}

// A component on one object of a patch whose [r gui] prints what it receives.
// Values sent to the object are delivered at once, as no block runs.
class EditorObject : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        load ("", "../editor/Objects.pd");
        // Made after the load, since it is built on the processor.
        mouseManager = std::make_unique<TarvelinEditorMouseManager> (*processor);
        takeConsole();
    }

    void TearDown() override
    {
        object.reset();
        mouseManager.reset();
        ProcessorFixture::TearDown();
    }

    // Gives a new handle at each call. The value lives in the patch, so what is set through one
    // handle is read through another. at() throws on a wrong position instead of reading past the
    // end.
    pd::Gui guiAt (Listed index)
    {
        return processor->getPatch().getGuis().at (index);
    }

    // Replaces the component made before, so a reference from an earlier call must not be used
    // after the next one.
    ObjectProbe& makeObject (Listed index)
    {
        object = std::make_unique<ObjectProbe> (*mouseManager, guiAt (index));
        return *object;
    }

    // What the patch object holds, set as if the patch had changed it.
    float patchValue (Listed index)                 { return guiAt (index).getValue(); }
    // Changes the patch only; a component already made keeps its old value until it is updated.
    void setPatchValue (Listed index, float value)  { guiAt (index).setValue (value); }

    // Declared before the manager and the component, so JUCE's GUI is running before they exist
    // and until they are gone.
    const juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<TarvelinEditorMouseManager> mouseManager;
    std::unique_ptr<ObjectProbe> object;
};

TEST_F (EditorObject, TakesTheObjectsValueRangeAndBounds)
{
    // Set before the component is made, so the 42 below was read by the constructor, without an
    // update.
    setPatchValue (slider, 42.0f);
    auto& component = makeObject (slider);

    EXPECT_EQ (component.getValueOriginal(), 42.0f);
    EXPECT_EQ (component.getMinimum(), 0.0f);
    EXPECT_EQ (component.getMaximum(), 127.0f);
    EXPECT_EQ (component.getBounds(), guiAt (slider).getBounds());
    EXPECT_FALSE (component.getBounds().isEmpty());
    EXPECT_FALSE (component.isOpaque());
    EXPECT_FALSE (component.isEdited());
}

TEST_F (EditorObject, AnInvertedRangeMapsFractionsFromItsEnd)
{
    auto& component = makeObject (invertedSlider);
    ASSERT_EQ (component.getMinimum(), 10.0f);
    ASSERT_EQ (component.getMaximum(), 0.0f);

    // A quarter of the way from 10 to 0 is 10 + 0.25 * (0 - 10) = 7.5, and back again (7.5 - 10) /
    // (0 - 10) = 0.25.
    component.setValueNormalized (0.25f);

    EXPECT_EQ (component.getValueOriginal(), 7.5f);
    EXPECT_EQ (patchValue (invertedSlider), 7.5f);
    EXPECT_EQ (component.getValueNormalized(), 0.25f);
}

TEST_F (EditorObject, FractionsMapOntoTheRange)
{
    auto& component = makeObject (slider);

    component.setValueNormalized (0.5f);

    EXPECT_EQ (patchValue (slider), 63.5f);
    EXPECT_EQ (component.getValueNormalized(), 0.5f);
}

// The fraction is limited before it is mapped, so 1.7 counts as 1 and -3 as 0. On the inverted
// slider those are 0 and 10, the ends the other way round.
TEST_F (EditorObject, FractionsAreLimitedToZeroAndOne)
{
    auto& component = makeObject (slider);

    component.setValueNormalized (1.7f);
    EXPECT_EQ (patchValue (slider), 127.0f);

    component.setValueNormalized (-3.0f);
    EXPECT_EQ (patchValue (slider), 0.0f);

    auto& inverted = makeObject (invertedSlider);

    inverted.setValueNormalized (1.7f);
    EXPECT_EQ (patchValue (invertedSlider), 0.0f);

    inverted.setValueNormalized (-3.0f);
    EXPECT_EQ (patchValue (invertedSlider), 10.0f);
}

TEST_F (EditorObject, TheNormalizedValueIsNotLimited)
{
    auto& component = makeObject (slider);
    // The patch may go past the range. Only setting limits; reading gives 254 / 127 = 2.
    setPatchValue (slider, 254.0f);
    component.update();

    EXPECT_EQ (component.getValueNormalized(), 2.0f);
}

TEST_F (EditorObject, OriginalValuesAreLimitedToTheNearerEnd)
{
    auto& component = makeObject (slider);

    component.setValueOriginal (200.0f);
    EXPECT_EQ (component.getValueOriginal(), 127.0f);
    EXPECT_EQ (patchValue (slider), 127.0f);

    component.setValueOriginal (-5.0f);
    EXPECT_EQ (patchValue (slider), 0.0f);

    component.setValueOriginal (12.25f);
    EXPECT_EQ (patchValue (slider), 12.25f);

    auto& inverted = makeObject (invertedSlider);

    // The limits have to be put in order first: on a range from 10 to 0, the nearer end to 11 is
    // the minimum, 10, and the nearer end to -1 is the maximum, 0.
    inverted.setValueOriginal (11.0f);
    EXPECT_EQ (patchValue (invertedSlider), 10.0f);

    inverted.setValueOriginal (-1.0f);
    EXPECT_EQ (patchValue (invertedSlider), 0.0f);
}

TEST_F (EditorObject, AnUnboundedAtomBoxTakesAnyValue)
{
    auto& component = makeObject (numberAtom);

    // A box without limits must not be cut to some default range, even for a value this large.
    component.setValueOriginal (-1.0e30f);

    EXPECT_EQ (patchValue (numberAtom), -1.0e30f);
}

TEST_F (EditorObject, UpdateShowsTheObjectsNewValue)
{
    auto& component = makeObject (slider);

    setPatchValue (slider, 100.0f);
    // Still the value from construction: the patch doesn't notify the component.
    EXPECT_EQ (component.getValueOriginal(), 0.0f);

    component.update();
    EXPECT_EQ (component.getValueOriginal(), 100.0f);
}

TEST_F (EditorObject, AnEditionIsAnnouncedToThePatch)
{
    auto& component = makeObject (slider);

    component.startEdition();
    EXPECT_TRUE (component.isEdited());
    EXPECT_EQ (takePrinted(), (Lines { "gui: mouse 1" }));

    component.stopEdition();
    EXPECT_FALSE (component.isEdited());
    EXPECT_EQ (takePrinted(), (Lines { "gui: mouse 0" }));
}

// No update comes before the start, so the edition itself has to read the 30. Otherwise a drag
// would begin from the outdated 0.
TEST_F (EditorObject, AnEditionStartsFromTheObjectsValue)
{
    auto& component = makeObject (slider);
    setPatchValue (slider, 30.0f);

    component.startEdition();

    EXPECT_EQ (component.getValueOriginal(), 30.0f);
}

TEST_F (EditorObject, DuringAnEditionThePatchsChangesAreNotShown)
{
    auto& component = makeObject (slider);
    component.startEdition();
    component.setValueOriginal (20.0f);

    // The patch overwrites the 20 that the component sent. Showing the 90 now would pull the
    // control from under the user's hand, so it appears at the first update after the edition.
    setPatchValue (slider, 90.0f);
    component.update();
    EXPECT_EQ (component.getValueOriginal(), 20.0f);

    component.stopEdition();
    component.update();
    EXPECT_EQ (component.getValueOriginal(), 90.0f);
}

TEST_F (EditorObject, AValueThatIsNotANumberIsTakenOnEveryTick)
{
    auto& component = makeObject (numberAtom);

    // NaN is unequal to everything, itself included, so a comparison of old and new finds a change
    // at every update. What matters is that the 4 afterwards still gets through.
    setPatchValue (numberAtom, std::numeric_limits<float>::quiet_NaN());
    component.update();
    EXPECT_TRUE (std::isnan (component.getValueOriginal()));

    setPatchValue (numberAtom, 4.0f);
    component.update();
    EXPECT_EQ (component.getValueOriginal(), 4.0f);
}

// The line of the start is taken away first. Deleting the component then prints nothing, not even
// the "mouse 0" that ends an edition.
TEST_F (EditorObject, TheDestructorSendsNothingEvenDuringAnEdition)
{
    makeObject (slider).startEdition();
    takePrinted();

    object.reset();

    EXPECT_TRUE (takePrinted().empty());
}

TEST_F (EditorObject, APlainObjectPaintsNothing)
{
    auto& component = makeObject (slider);
    // The last argument clears the image, so any alpha found later was painted by the component.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

//==============================================================================
// Every object of a patch holding one of each kind gets the component of its kind.
TEST_F (EditorObject, EveryKindOfObjectGetsItsOwnComponent)
{
    load ("", "../patches/gui.pd");
    // The manager from SetUp was made before this second load, so it is made again on the
    // processor as it is now.
    mouseManager = std::make_unique<TarvelinEditorMouseManager> (*processor);
    const auto guis = processor->getPatch().getGuis();
    std::vector<std::string> classes;

    for (const auto& gui : guis)
    {
        const auto component = PluginEditorObject::createTyped (*mouseManager, gui);
        // typeid on a reference gives the class of the object itself; on the pointer it would give
        // the pointer's type.
        const auto& made = *component;
        classes.push_back (typeid (made).name());
    }

    // In the patch's order, with two comments and two number boxes, so a missing, extra or swapped
    // component shows up too.
    const std::vector<std::string> expected {
        typeid (GuiBang).name(), typeid (GuiSliderHorizontal).name(), typeid (GuiSliderVertical).name(),
        typeid (GuiToggle).name(), typeid (GuiNumber).name(), typeid (GuiRadioHorizontal).name(),
        typeid (GuiRadioVertical).name(), typeid (GuiPanel).name(), typeid (GuiVuMeter).name(),
        typeid (GuiComment).name(), typeid (GuiComment).name(), typeid (GuiAtomNumber).name(),
        typeid (GuiAtomNumber).name(), typeid (GuiAtomSymbol).name(), typeid (GuiAtomList).name(),
        typeid (GuiGraph).name() };
    EXPECT_EQ (classes, expected);
}
