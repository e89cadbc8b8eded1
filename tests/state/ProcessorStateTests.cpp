/*
 * Saves and restores the plugin's state and checks both halves of it: the parameter values, and
 * the lists with which the patch answers a save and which it gets back on "load". A test loads a
 * configuration and a patch, sets values, moves a block through getStateInformation or
 * setStateInformation, and then compares the parameters with what the patch printed to the
 * console. Since the console collects output until it is taken, it is emptied before the step
 * under test. Later groups replace the saved block with hand-written XML, overlong lists, foreign
 * bytes and cut copies.
 */
#include "ProcessorFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
    using Texts = std::vector<std::string>;
    using Values = std::vector<float>;

    // The third parameter has a range of 0 to 10, which makes a mix-up of scales visible: state
    // and tests use the normalised 0..1, so its top is saved as 1 and not as 10.
    constexpr auto threeParameters = "param -name A\n"
                                     "param -name B\n"
                                     "param -name C -min 0 -max 10\n";

    // The first four bytes of a block written by copyXmlToBinary, read as a little-endian number.
    // It serves both to check a saved block and to build blocks by hand.
    constexpr juce::uint32 xmlMagicNumber = 0x21324356;

    // The tree on one line: tag(name=value ... child ...), attributes in their order.
    std::string describe (const juce::XmlElement& element)
    {
        std::string text;
        // Puts one space between parts and none before the first, so an element without content
        // comes out as "list2()".
        const auto add = [&text] (const std::string& part) { text += (text.empty() ? "" : " ") + part; };

        // Attributes come before children, whatever the depth: an element a with x="1" and an
        // empty child b reads "a(x=1 b())".
        for (int i = 0; i < element.getNumAttributes(); ++i)
            add ((element.getAttributeName (i) + "=" + element.getAttributeValue (i)).toStdString());

        for (const auto* child : element.getChildIterator())
            add (describe (*child));

        return element.getTagName().toStdString() + "(" + text + ")";
    }

    juce::MemoryBlock blobOf (const juce::XmlElement& state)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (state, blob);
        return blob;
    }

    // Text that does not parse fails the test here but still returns an empty block, because an
    // EXPECT does not leave the function and the pointer must not be followed.
    juce::MemoryBlock blobOf (const std::string& xmlText)
    {
        // Decoded explicitly as UTF-8, since one of the states carries accented letters that have
        // to arrive intact.
        const auto state = juce::parseXML (juce::String::fromUTF8 (xmlText.c_str()));
        EXPECT_NE (state, nullptr) << xmlText;
        return state != nullptr ? blobOf (*state) : juce::MemoryBlock();
    }

    // A list of count floats 1, 2, 3... saved as the patch's only list. Written as
    // text: setting attributes one by one searches the previous ones each time.
    std::string stateWithLongList (int count)
    {
        std::string attributes;

        // Numbered from 1 like a saved list. For a count of 2 this adds float1="1" and float2="2",
        // and the leading space of each keeps it apart from what precedes it.
        for (int k = 1; k <= count; ++k)
            attributes += " float" + std::to_string (k) + "=\"" + std::to_string (k) + "\"";

        return "<TarvelinSettings><patch><list1" + attributes + "/></patch></TarvelinSettings>";
    }

    // The line the patch prints for the list built above: a count of 3 gives "load: 1 2 3". It is
    // meant for counts of at least 1, as an empty list is printed as a bang.
    std::string printedList (int count)
    {
        std::string line = "load:";

        for (int k = 1; k <= count; ++k)
            line += " " + std::to_string (k);

        return line;
    }

    Texts startingWith (const Texts& texts, const std::string& prefix)
    {
        Texts found;

        // Searching backwards from position 0 can only match at the very start, so a prefix
        // further inside a line does not count. The order of the lines is kept: from "length: 0"
        // and "load: bang", the prefix "load:" leaves the second.
        for (const auto& text : texts)
            if (text.rfind (prefix, 0) == 0)
                found.push_back (text);

        return found;
    }

    // The helpers work on the processor held by the base fixture, so a test has to load one before
    // it calls any of them.
    class ProcessorState : public ProcessorFixture
    {
    protected:
        TarvelinAudioProcessor& loadThree (const std::string& patchFile = "Probe.pd")
        {
            auto& p = load (threeParameters, patchFile);
            // Drops what loading has printed, so that later checks see only the output the test
            // itself causes.
            takeConsole();
            return p;
        }

        // Sets normalised values by position. Fewer values than parameters leave the rest alone;
        // more would run past the last parameter, where there is nothing to call.
        void setValues (const Values& newValues)
        {
            for (size_t i = 0; i < newValues.size(); ++i)
                processor->getParameters()[(int) i]->setValue (newValues[i]);
        }

        Values values() const
        {
            Values result;

            for (const auto* parameter : processor->getParameters())
                result.push_back (parameter->getValue());

            return result;
        }

        // Asks the patch as well as reading the parameters: its answers are already in the block
        // when the call returns. Each call is a new save and may print to the console.
        juce::MemoryBlock save()
        {
            juce::MemoryBlock blob;
            processor->getStateInformation (blob);
            return blob;
        }

        std::string describeSaved()
        {
            const auto blob = save();
            // Gives null for a block that is not packed XML, which is then reported as "nothing"
            // so that the comparison fails with a readable text.
            const auto state = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
            return state != nullptr ? describe (*state) : "nothing";
        }

        void restore (const juce::MemoryBlock& blob)
        {
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
        }
    };
}

//==============================================================================
TEST_F (ProcessorState, HoldsTheParametersAndThePatchAnswersInTheirOrder)
{
    loadThree();
    // 0.1 has no exact binary form, so it is saved with the digits of the nearest float,
    // 0.10000000149011611938, while 0.5 and 1 are exact and stay short.
    setValues ({ 0.1f, 0.5f, 1.0f });

    EXPECT_EQ (describeSaved(), "TarvelinSettings(params(param1=0.10000000149011611938 param2=0.5 param3=1)"
                                " patch(list1(float1=1 float2=2) list2(string1=foo)))");
    EXPECT_EQ (takeErrors(), Texts {});
    EXPECT_FALSE (processor->isSuspended());
}

TEST_F (ProcessorState, IsPackedTheWayJucePacksXml)
{
    loadThree();
    const auto blob = save();

    // Stops the test before four bytes are read from a block too short to hold the two 32-bit
    // numbers in front of the text.
    ASSERT_GE (blob.getSize(), 8u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.getData()), xmlMagicNumber);
}

TEST_F (ProcessorState, KeepsFloatsWith20DigitsAndEmptyAnswers)
{
    loadThree ("Answers.pd");

    // The number in an attribute's name counts positions in the list across both kinds, hence
    // string3 after float2. An empty answer still gets its element, so it comes back as a list of
    // its own.
    EXPECT_EQ (describeSaved(), "TarvelinSettings(params(param1=0 param2=0 param3=0)"
                                " patch(list1(float1=0.10000000149011611938 float2=-2 string3=bar) list2()))");
}

TEST_F (ProcessorState, WithoutAnAnswerOfThePatchHasNoPatchElement)
{
    loadThree ("Quiet.pd");

    // A silent patch leaves out the element altogether, unlike an empty answer, which would leave
    // an empty list inside it.
    EXPECT_EQ (describeSaved(), "TarvelinSettings(params(param1=0 param2=0 param3=0))");
    EXPECT_EQ (takeErrors(), Texts {});
}

TEST_F (ProcessorState, SaveFromThePatchAfterTheSaveIsAnErrorAgain)
{
    loadThree();
    save();
    // The patch may answer only while a save is under way. The one above has already returned, so
    // this late message must end as an error and not as part of a state.
    sendFromPatch ("save", { 1.0f });

    EXPECT_EQ (takeErrors(), Texts { "tarvelin save method should be called after plugin save notification." });
}

// Saving never silences the audio: processing goes on while the patch answers.
TEST_F (ProcessorState, ThePatchAnswersWhileProcessingGoesOn)
{
    class SuspensionWatcher : public TarvelinAudioProcessor
    {
    public:
        using TarvelinAudioProcessor::TarvelinAudioProcessor;

        void receiveMessage (const std::string& destination, const std::string& selector,
                             const std::vector<pd::Atom>& list) override
        {
            // Noted before the message is passed on, so it shows the state at the moment the patch
            // answers, whatever the handling does afterwards.
            suspendedWhenReceived.push_back (isSuspended());
            TarvelinAudioProcessor::receiveMessage (destination, selector, list);
        }

        std::vector<bool> suspendedWhenReceived;
    };

    loadThree();
    auto watcher = std::make_unique<SuspensionWatcher> (*environment);
    // Taken before the pointer is moved. The object itself stays where it is, so the reference
    // remains valid and still gives access to the members of the derived class.
    auto& watched = *watcher;
    processor = std::move (watcher);
    // The watcher takes the place of the processor that loadThree made and has no patch of its own
    // until this call.
    watched.openPatch();

    save();

    // Two entries, one for each list the patch answers with. The length matters as much as the
    // values: an empty record would mean that nothing was observed.
    EXPECT_EQ (watched.suspendedWhenReceived, (std::vector<bool> { false, false }));
    EXPECT_FALSE (watched.isSuspended());
}

//==============================================================================
TEST_F (ProcessorState, RestoringGivesBackTheValuesAndThePatchListsInOrder)
{
    loadThree();
    setValues ({ 0.1f, 0.3f, 1.0f });
    const auto blob = save();
    // Moves all parameters away from the saved values, so that a restore that did nothing could
    // not pass.
    setValues ({ 0.9f, 0.9f, 0.9f });
    // Must follow the save, so that only the output of the restore is left to compare.
    takeConsole();

    restore (blob);

    EXPECT_EQ (values(), (Values { 0.1f, 0.3f, 1.0f }));
    EXPECT_EQ (takePrinted(), (Texts { "load: 1 2", "load: symbol foo" }));
    EXPECT_FALSE (processor->isSuspended());
}

TEST_F (ProcessorState, RestoringDoesNotNotifyTheHost)
{
    struct Recorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override  { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    } recorder;

    loadThree();
    setValues ({ 0.1f, 0.3f, 1.0f });
    const auto blob = save();
    setValues ({ 0.9f, 0.9f, 0.9f });

    // Attached only around the restore, so earlier changes cannot be counted. It has to be removed
    // again before the test ends, because the recorder is a local and the processor lives on in
    // the fixture.
    processor->addListener (&recorder);
    restore (blob);
    processor->removeListener (&recorder);

    EXPECT_EQ (recorder.changes, 0);
}

TEST_F (ProcessorState, RestoringFloatsAndAnEmptyListOfThePatch)
{
    loadThree ("Answers.pd");
    const auto blob = save();
    takeConsole();

    restore (blob);

    // The empty list arrives as a bang in its own place, after the first list, and the number is
    // printed in the short form 0.1 although the full digits were saved.
    EXPECT_EQ (takePrinted(), (Texts { "load: 0.1 -2 bar", "load: bang" }));
}

TEST_F (ProcessorState, AStateWithoutPatchDataGivesABang)
{
    loadThree ("Quiet.pd");
    const auto blob = save();
    takeConsole();

    restore (blob);

    // The patch gets a message even when there is nothing to give back, so it can rely on hearing
    // from every restore. The length of 0 shows that the message carries no atoms.
    EXPECT_EQ (takePrinted(), (Texts { "length: 0", "load: bang" }));
}

TEST_F (ProcessorState, AStateOfThreeParametersLeavesTheFourthAndFifthAlone)
{
    loadThree();
    setValues ({ 0.1f, 0.2f, 0.3f });
    const auto blob = save();

    // Loads a longer configuration over the first one; the block saved before is independent of
    // the processor and stays usable.
    load (threeParameters + std::string ("param -name D\nparam -name E\n"));
    setValues ({ 0.9f, 0.9f, 0.9f, 0.9f, 0.9f });
    restore (blob);

    EXPECT_EQ (values(), (Values { 0.1f, 0.2f, 0.3f, 0.9f, 0.9f }));
}

TEST_F (ProcessorState, AStateOfFiveParametersFillsThree)
{
    load (threeParameters + std::string ("param -name D\nparam -name E\n"));
    setValues ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f });
    const auto blob = save();

    loadThree();
    restore (blob);

    // Values are matched by number: param4 and param5 find no parameter here and are passed over
    // without disturbing the first three.
    EXPECT_EQ (values(), (Values { 0.1f, 0.2f, 0.3f }));
}

//==============================================================================
// A hand-made state restored over the values 0.75: the values after and what the patch prints.
namespace
{
    struct RestoreCase
    {
        std::string xml;
        Values values;
        // All lines the patch is expected to print, in order, so an additional message fails as
        // well.
        Texts printed;
    };

    // Lets GoogleTest name a failing case by its XML; without it the structure would be printed as
    // raw bytes.
    std::ostream& operator<< (std::ostream& stream, const RestoreCase& restoreCase)
    {
        return stream << restoreCase.xml;
    }

    // Adds the parameter through WithParamInterface because the fixture is already a test class,
    // and TestWithParam would bring in a second base of that kind.
    class HandMadeState : public ProcessorState, public testing::WithParamInterface<RestoreCase> {};

    // 0.75 occurs in none of the states restored over it, so a parameter that still has it was
    // certainly not written. It is also exact as a float.
    const Values unchanged { 0.75f, 0.75f, 0.75f };
    const Texts bang { "load: bang" };
}

TEST_P (HandMadeState, RestoresWhatItCanRead)
{
    loadThree();
    setValues (unchanged);

    restore (blobOf (GetParam().xml));

    EXPECT_EQ (values(), GetParam().values);
    EXPECT_EQ (takePrinted(), GetParam().printed);
    // Even a state with a foreign root is passed over silently, without a message on the console.
    EXPECT_EQ (takeErrors(), Texts {});
}

// The root and the two sections are found whatever their case, but the root's name has to match as
// a whole: "Tarvelin" alone is refused like any other name, and then neither section is read.
INSTANTIATE_TEST_SUITE_P (Roots, HandMadeState, testing::Values (
    RestoreCase { R"(<TarvelinSettings><params param1="0.25" param2="0.5" param3="1"/>)"
                  R"(<patch><list1 float1="3"/></patch></TarvelinSettings>)",
                  { 0.25f, 0.5f, 1.0f }, { "load: 3" } },
    RestoreCase { R"(<tarvelinsettings><params param1="0.25"/><patch><list1 float1="3"/></patch></tarvelinsettings>)",
                  { 0.25f, 0.75f, 0.75f }, { "load: 3" } },
    RestoreCase { R"(<TARVELINSETTINGS><PARAMS param1="0.25"/><PATCH><list1 float1="3"/></PATCH></TARVELINSETTINGS>)",
                  { 0.25f, 0.75f, 0.75f }, { "load: 3" } },
    RestoreCase { R"(<OtherSettings><params param1="0.25"/><patch><list1 float1="3"/></patch></OtherSettings>)",
                  unchanged, bang },
    RestoreCase { R"(<Tarvelin><params param1="0.25"/></Tarvelin>)", unchanged, bang },
    RestoreCase { R"(<TarvelinSettings/>)", unchanged, bang }));

// Each parameter is restored on its own, so a missing one keeps its value and does not stop the
// others. Numbers that are not finite are left out, including 1e999, which overflows to infinity.
INSTANTIATE_TEST_SUITE_P (Params, HandMadeState, testing::Values (
    RestoreCase { R"(<TarvelinSettings><params param2="0.5"/></TarvelinSettings>)", { 0.75f, 0.5f, 0.75f }, bang },
    RestoreCase { R"(<TarvelinSettings><params param1="0.5" param4="0.1"/></TarvelinSettings>)",
                  { 0.5f, 0.75f, 0.75f }, bang },
    RestoreCase { R"(<TarvelinSettings><other/><params param3="0.10000000149011611938"/></TarvelinSettings>)",
                  { 0.75f, 0.75f, 0.1f }, bang },
    RestoreCase { R"(<TarvelinSettings><params param1="nan" param2="inf" param3="-inf"/></TarvelinSettings>)",
                  unchanged, bang },
    RestoreCase { R"(<TarvelinSettings><params param1="NaN" param2="1e999" param3="-1e999"/></TarvelinSettings>)",
                  unchanged, bang }));

// Lists are taken in document order, whatever their elements are called, so list2 written first is
// loaded first. The start of an attribute's name decides the kind of atom: floatX="3" gives the
// number 3, string="y" the symbol y, and atom1="x", which is neither, gives the symbol unknown. A
// section without lists and a list without attributes both end as a bang.
INSTANTIATE_TEST_SUITE_P (PatchData, HandMadeState, testing::Values (
    RestoreCase { R"(<TarvelinSettings><patch/></TarvelinSettings>)", unchanged, bang },
    RestoreCase { R"(<TarvelinSettings><patch><list1/></patch></TarvelinSettings>)", unchanged, bang },
    RestoreCase { R"(<TarvelinSettings><patch><a float1="1"/><b string1="x"/></patch></TarvelinSettings>)",
                  unchanged, { "load: 1", "load: symbol x" } },
    RestoreCase { R"(<TarvelinSettings><patch><list1 string1="été"/></patch></TarvelinSettings>)",
                  unchanged, { "load: symbol été" } },
    RestoreCase { R"(<TarvelinSettings><patch><list1 atom1="x" floatX="3" string="y"/></patch></TarvelinSettings>)",
                  unchanged, { "load: list unknown 3 y" } },
    RestoreCase { R"(<TarvelinSettings><patch><list1 string1="a b" float2="-0.5"/></patch></TarvelinSettings>)",
                  unchanged, { R"(load: list a\ b -0.5)" } },
    RestoreCase { R"(<TarvelinSettings><patch><list2 float1="2"/><list1 float1="1"/></patch></TarvelinSettings>)",
                  unchanged, { "load: 2", "load: 1" } }));

//==============================================================================
// The engine takes at most 512 atoms in one list; the rest is not even read.
class LongSavedList : public ProcessorState, public testing::WithParamInterface<int> {};

TEST_P (LongSavedList, IsCutAt512Atoms)
{
    loadThree ("Quiet.pd");
    setValues (unchanged);

    restore (blobOf (stateWithLongList (GetParam())));

    const auto printed = takePrinted();
    // The patch prints the length it received beside the list itself, so the cut is seen from both
    // sides: 511 stays 511, while 513 and 100000 become 512.
    EXPECT_EQ (startingWith (printed, "length:"), Texts { "length: " + std::to_string (std::min (GetParam(), 512)) });
    // The atoms kept are the first ones, in their order.
    EXPECT_EQ (startingWith (printed, "load:"), Texts { printedList (std::min (GetParam(), 512)) });
    EXPECT_EQ (values(), unchanged);
}

// One below the limit, the limit itself and one above it, then lengths well beyond.
INSTANTIATE_TEST_SUITE_P (Lengths, LongSavedList, testing::Values (511, 512, 513, 600, 100000));

//==============================================================================
// Blocks a host may hand over that hold no state of ours.
namespace
{
    const std::string goodState = R"(<TarvelinSettings><params param1="0.25" param2="0.5" param3="1"/>)"
                                  R"(<patch><list1 float1="3"/></patch></TarvelinSettings>)";

    struct UntrustedCase
    {
        // Printed with a failure only. These tests are numbered, not named, so spaces are allowed
        // here.
        std::string name;
        // A function rather than a finished block, so that the block is built while its test runs
        // and not while the program's static objects are set up.
        std::function<juce::MemoryBlock()> make;
    };

    std::ostream& operator<< (std::ostream& stream, const UntrustedCase& untrustedCase)
    {
        return stream << untrustedCase.name;
    }

    // The same seed gives the same bytes on every run, so a failure can be repeated.
    juce::MemoryBlock randomBytes (int size, juce::int64 seed)
    {
        juce::Random random (seed);
        juce::MemoryBlock blob ((size_t) size);

        for (size_t i = 0; i < blob.getSize(); ++i)
            blob[i] = (char) random.nextInt (256);

        return blob;
    }

    // Writes the two numbers and the text as they are given, without comparing the length with the
    // text. That allows a block of 8 + 5 = 13 bytes that claims 0x7fffffff of them.
    juce::MemoryBlock header (juce::uint32 magic, juce::uint32 length, const std::string& text)
    {
        juce::MemoryBlock blob;
        blob.append (&magic, 4);
        blob.append (&length, 4);
        blob.append (text.data(), text.size());
        return blob;
    }

    juce::MemoryBlock withMagic (juce::MemoryBlock blob)
    {
        // Overwrites the start instead of inserting, so the size stays the same and the random
        // bytes that follow take the place of the length. Blocks under four bytes are left as they
        // are.
        if (blob.getSize() >= 4)
            blob.copyFrom (&xmlMagicNumber, 0, 4);

        return blob;
    }

    class UntrustedState : public ProcessorState, public testing::WithParamInterface<UntrustedCase> {};
}

TEST_P (UntrustedState, LeavesTheParametersAndGivesABang)
{
    loadThree();
    setValues (unchanged);

    restore (GetParam().make());

    EXPECT_EQ (values(), unchanged);
    EXPECT_EQ (takePrinted(), bang);
    EXPECT_FALSE (processor->isSuspended());
}

TEST_F (ProcessorState, NoDataAtAllGivesABang)
{
    loadThree();
    setValues (unchanged);

    // A null pointer passed directly, apart from the empty block in the table, whose pointer is up
    // to MemoryBlock.
    processor->setStateInformation (nullptr, 0);

    EXPECT_EQ (values(), unchanged);
    EXPECT_EQ (takePrinted(), bang);
}

INSTANTIATE_TEST_SUITE_P (Blocks, UntrustedState, testing::Values (
    UntrustedCase { "empty", [] { return juce::MemoryBlock(); } },
    UntrustedCase { "one byte", [] { return juce::MemoryBlock (1, true); } },
    UntrustedCase { "random bytes", [] { return randomBytes (1000, 1); } },
    UntrustedCase { "random bytes after the magic number", [] { return withMagic (randomBytes (1000, 2)); } },
    UntrustedCase { "the magic number alone", [] { return header (xmlMagicNumber, 0, ""); } },
    UntrustedCase { "a length beyond the data", [] { return header (xmlMagicNumber, 0x7fffffff, "<Tarv"); } },
    UntrustedCase { "a negative length", [] { return header (xmlMagicNumber, 0x80000000, goodState); } },
    UntrustedCase { "another magic number", [] { return header (0x12345678, (juce::uint32) goodState.size() + 1, goodState); } },
    UntrustedCase { "plain XML text", [] { return juce::MemoryBlock (goodState.data(), goodState.size()); } },
    UntrustedCase { "XML that is not a document", [] { return header (xmlMagicNumber, 12, "hello world"); } },
    UntrustedCase { "XML with another root", [] { return blobOf (R"(<Settings><params param1="0.25"/></Settings>)"); } }));

// A good state cut anywhere: no crash, and the patch still gets something on
// "load". JUCE reads a document whose last closing tags are missing, so a cut
// state gives back either everything it holds or nothing.
class TruncatedState : public ProcessorState, public testing::WithParamInterface<size_t> {};

TEST_P (TruncatedState, NeverCrashesAndAlwaysLoadsSomething)
{
    loadThree();
    setValues (unchanged);
    const auto good = blobOf (goodState);
    // The subtraction below is unsigned: a cut longer than the block would wrap round to a huge
    // size.
    ASSERT_GT (good.getSize(), GetParam());

    // Only the size handed over shrinks. The length in the header still describes the whole text,
    // so the reader has to go by the smaller of the two.
    processor->setStateInformation (good.getData(), (int) (good.getSize() - GetParam()));

    const auto printed = takePrinted();
    EXPECT_FALSE (printed.empty());
    // Comparing the filtered lines with all of them shows that nothing but "load:" was printed, be
    // it the saved list or a bang.
    EXPECT_EQ (startingWith (printed, "load:"), printed);
    // Either all three values are restored or none; a mixture fails. The values are added to the
    // message because a plain condition would report only that it was false.
    EXPECT_TRUE (values() == unchanged || values() == (Values { 0.25f, 0.5f, 1.0f })) << testing::PrintToString (values());
}

// Bytes cut from the end of the block.
INSTANTIATE_TEST_SUITE_P (Cuts, TruncatedState, testing::Values (1, 2, 10, 19, 20, 21, 30, 40, 60, 100, 130, 150, 157, 158, 159, 163));
