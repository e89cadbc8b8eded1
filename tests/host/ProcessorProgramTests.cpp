/*
 * Checks how the programs listed in a configuration are shown to the host, selected, renamed and
 * passed on to the patch. Each test loads a configuration text, makes the host's calls on the
 * processor and reads back its getters and what the patch printed. The host counts programs from 0
 * and the patch from 1, so index 2 arrives as "program: 3". When the number arrives depends on the
 * state: a prepared processor keeps it for the next block, while a released or suspended one
 * delivers it at once. Taking the console empties it, so tests do so before the call they examine.
 */
#include "NamedCases.h"
#include "ProcessorFixture.h"

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
    using Texts = std::vector<std::string>;

    // Ends with a line break so that tests can append a param line to it.
    constexpr auto threePrograms = "program one\nprogram two\nprogram three\n";

    class Programs : public ProcessorFixture
    {
    protected:
        // What the patch got on its receiver "program", taking the console.
        Texts takeProgramPrints()
        {
            Texts found;

            // Lines with another beginning are dropped for good, since the console has been
            // emptied; a test that needs them has to filter takePrinted() itself.
            for (const auto& text : takePrinted())
                if (text.rfind ("program:", 0) == 0)
                    found.push_back (text);

            return found;
        }

        // Asks index by index as a host does, so the count and the names are checked together.
        std::vector<std::string> names()
        {
            std::vector<std::string> result;

            for (int i = 0; i < processor->getNumPrograms(); ++i)
                result.push_back (processor->getProgramName (i).toStdString());

            return result;
        }
    };
}

//==============================================================================
TEST_F (Programs, WithoutProgramLinesThereIsOneNamedDefault)
{
    load ("");
    takeConsole();

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");

    // The default program can be selected like a listed one. No preparation has taken place, so
    // the number arrives without a block.
    processor->setCurrentProgram (0);
    EXPECT_EQ (takeProgramPrints(), Texts { "program: 1" });
}

TEST_F (Programs, WithoutAConfigurationThereAreNone)
{
    loadWithoutConfiguration();
    takeConsole();

    EXPECT_EQ (processor->getNumPrograms(), 0);
    EXPECT_EQ (processor->getProgramName (0), juce::String());

    // With no programs even index 0 is out of range: neither call may change anything or reach the
    // patch.
    processor->setCurrentProgram (0);
    processor->changeProgramName (0, "x");

    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), juce::String());
    EXPECT_EQ (takeProgramPrints(), Texts {});
}

TEST_F (Programs, KeepTheNamesOfTheConfigurationInOrder)
{
    // The second name holds a space and accents: the rest of the line belongs to the name.
    load ("program one\nprogram deux été\nprogram three\n");

    EXPECT_EQ (names(), (std::vector<std::string> { "one", "deux été", "three" }));
    // Compared as a juce::String as well, which shows that the bytes were decoded as UTF-8 and not
    // taken one by one as characters.
    EXPECT_EQ (processor->getProgramName (1), juce::String::fromUTF8 ("deux été"));
}

//==============================================================================
// Three programs, the second one current: what selecting an index does.
namespace
{
    // The index the host selects, the program that should be current afterwards and what the patch
    // should have heard.
    struct SelectionCase
    {
        int index;
        int current;
        Texts printed;
    };

    std::ostream& operator<< (std::ostream& stream, const SelectionCase& selectionCase)
    {
        return stream << "index " << selectionCase.index;
    }

    class ProgramSelection : public Programs, public testing::WithParamInterface<SelectionCase> {};
}

TEST_P (ProgramSelection, SendsTheNumberOfAValidProgram)
{
    load (threePrograms + std::string ("param -name A -default 0.5\n"));
    // Starting from index 1 tells an ignored selection, which leaves 1, from one that falls back
    // to 0.
    processor->setCurrentProgram (1);
    takeConsole();

    processor->setCurrentProgram (GetParam().index);

    EXPECT_EQ (processor->getCurrentProgram(), GetParam().current);
    EXPECT_EQ (takeProgramPrints(), GetParam().printed);
    // This patch does not answer the number, so selecting a program must leave the parameter at
    // its default.
    EXPECT_EQ (processor->getParameters()[0]->getValue(), 0.5f);
}

// Valid indices send index + 1. INT_MAX has no such successor in an int, so the range has to be
// checked before the number is computed.
INSTANTIATE_TEST_SUITE_P (ThreePrograms, ProgramSelection, testing::Values (
    SelectionCase { 0, 0, { "program: 1" } },
    SelectionCase { 1, 1, { "program: 2" } },
    SelectionCase { 2, 2, { "program: 3" } },
    SelectionCase { 3, 1, {} },
    SelectionCase { -1, 1, {} },
    SelectionCase { INT_MAX, 1, {} },
    SelectionCase { INT_MIN, 1, {} }));

TEST_F (Programs, SelectingTheCurrentProgramSendsItAgain)
{
    load (threePrograms);
    takeConsole();

    // The second call changes nothing for the host, yet it must not be skipped: the patch hears 3
    // twice.
    processor->setCurrentProgram (2);
    processor->setCurrentProgram (2);

    EXPECT_EQ (takeProgramPrints(), (Texts { "program: 3", "program: 3" }));
}

//==============================================================================
// Renaming a program, in memory only.
namespace
{
    // The names expected afterwards and, apart from them, what the host gets for the index it
    // used: an empty text when that is out of range.
    struct RenameCase
    {
        int index;
        std::string newName;
        std::vector<std::string> names;
        std::string nameAtIndex;
    };

    std::ostream& operator<< (std::ostream& stream, const RenameCase& renameCase)
    {
        return stream << renameCase.index << " to \"" << renameCase.newName << '"';
    }

    class ProgramRenaming : public Programs, public testing::WithParamInterface<RenameCase> {};

    const std::vector<std::string> unrenamed { "one", "two", "three" };
}

TEST_P (ProgramRenaming, ChangesOnlyAProgramInRange)
{
    load (threePrograms);

    // The case holds UTF-8 bytes, and a juce::String made straight from a char pointer expects
    // ASCII.
    processor->changeProgramName (GetParam().index, juce::String::fromUTF8 (GetParam().newName.c_str()));

    EXPECT_EQ (names(), GetParam().names);
    EXPECT_EQ (processor->getProgramName (GetParam().index).toStdString(), GetParam().nameAtIndex);
}

// An empty name is kept as it is, without falling back to "Default". Index 3 is the first past the
// end.
INSTANTIATE_TEST_SUITE_P (ThreePrograms, ProgramRenaming, testing::Values (
    RenameCase { 1, "deux", { "one", "deux", "three" }, "deux" },
    RenameCase { 0, "", { "", "two", "three" }, "" },
    RenameCase { 2, "trois été", { "one", "two", "trois été" }, "trois été" },
    RenameCase { 3, "x", unrenamed, "" },
    RenameCase { 5, "x", unrenamed, "" },
    RenameCase { -1, "x", unrenamed, "" }));

//==============================================================================
// How the number reaches the patch, which answers with param set 1 and the number.
class ProgramDelivery : public Programs
{
protected:
    void SetUp() override
    {
        Programs::SetUp();
        // The range of 0 to 10 makes the number readable in the normalised value: program 3 sets
        // 3, which the host sees as 0.3.
        load (threePrograms + std::string ("param -name A -min 0 -max 10\n"), "Programs.pd");
        processor->prepareToPlay (48000, 64);
        takeConsole();
    }

    float parameter() const  { return processor->getParameters()[0]->getValue(); }

    void processOneBlock()
    {
        // The samples of a new AudioBuffer are not initialised, hence the clear.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }
};

TEST_F (ProgramDelivery, WhileTheHostProcessesTheNumberWaitsForTheNextBlock)
{
    processor->setCurrentProgram (2);
    // Nothing yet: the processor is prepared, so the number is held back until a block runs.
    EXPECT_EQ (takeProgramPrints(), Texts {});

    processOneBlock();
    EXPECT_EQ (takeProgramPrints(), Texts { "program: 3" });
    EXPECT_FLOAT_EQ (parameter(), 0.3f);
}

TEST_F (ProgramDelivery, WhenNoBlockCanRunTheNumberIsDeliveredAtOnce)
{
    // After the release no block would come to carry the number, so it must not be left waiting.
    processor->releaseResources();
    processor->setCurrentProgram (2);

    EXPECT_EQ (takeProgramPrints(), Texts { "program: 3" });
    EXPECT_FLOAT_EQ (parameter(), 0.3f);
}

TEST_F (ProgramDelivery, WhileABlockRunsTheNumberWaitsForTheNextBlock)
{
    BlockInProgress block (*processor);
    processor->setCurrentProgram (2);
    // Ending the block that was running when the program was chosen does not deliver the number;
    // that takes a new one.
    block.end();

    // The host sees its choice at once, before the patch has heard of it.
    EXPECT_EQ (processor->getCurrentProgram(), 2);
    EXPECT_EQ (takeProgramPrints(), Texts {});
    EXPECT_FLOAT_EQ (parameter(), 0.1f);   // program 1's, heard as the patch loaded

    processOneBlock();

    EXPECT_EQ (takeProgramPrints(), Texts { "program: 3" });
    EXPECT_FLOAT_EQ (parameter(), 0.3f);
}

TEST_F (ProgramDelivery, WhileSuspendedTheNumberIsSentDirectly)
{
    processor->suspendProcessing (true);

    {
        // The checks run while the block is still open, so the number cannot have come with a
        // later one. The scope closes the block before processing resumes.
        BlockInProgress block (*processor);
        processor->setCurrentProgram (1);

        EXPECT_EQ (takeProgramPrints(), Texts { "program: 2" });
        EXPECT_FLOAT_EQ (parameter(), 0.2f);
    }

    processor->suspendProcessing (false);
}

//==============================================================================
// The patch that the first preparation opens gets the program the host chose
// before, once; a program chosen later goes to the running patch.
TEST_F (Programs, AProgramChosenBeforeTheFirstPreparationReachesThePatchOnceItOpens)
{
    opensPatchAtOnce = false;
    load (threePrograms);
    processor->setCurrentProgram (1);
    processor->prepareToPlay (48000.0, 64);
    // A second preparation at another rate must not send program 2 again; the list below holds it
    // once.
    processor->prepareToPlay (96000.0, 64);
    processor->setCurrentProgram (2);

    // While the host processes, the program waits for the next block.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    EXPECT_EQ (takeProgramPrints(), (Texts { "program: 2", "program: 3" }));
}

TEST_F (Programs, AtTheRateThePatchWasOpenedAtNothingIsSentAgain)
{
    load (threePrograms);
    // Not prepared yet, so the number goes out here and the preparation that follows has nothing
    // to add.
    processor->setCurrentProgram (1);
    processor->prepareToPlay (44100.0, 64);

    // The first, the program the host showed, as the patch loaded.
    EXPECT_EQ (takeProgramPrints(), (Texts { "program: 1", "program: 2" }));
}

//==============================================================================
// The host shows program 1 until the user chooses: the patch hears it once it
// has loaded, before the first block, unless the host chose another; a state
// the host restored comes after it, and what the host set before keeps its value.
struct LoadCase
{
    std::string name;
    std::string programLines;
    // Runs after the configuration is loaded and before the preparation that opens the patch.
    std::function<void (TarvelinAudioProcessor&)> hostGives;
    Texts heard;
    float value;   // of the parameter, which program N sets to N of 0 to 10
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// LoadCase.
void PrintTo (const LoadCase& c, std::ostream* os) { *os << c.name; }

// LoadOrder.pd prints "order: loaded" on its loadbang, "order: load" for a state and
// "program: N" for a program, which sets the parameter to N.

class ProgramAtLoad : public Programs, public testing::WithParamInterface<LoadCase> {};

TEST_P (ProgramAtLoad, ThePatchHearsTheProgramTheHostShows)
{
    opensPatchAtOnce = false;
    auto& p = load (GetParam().programLines + "param -name A -min 0 -max 10\n", "LoadOrder.pd");
    GetParam().hostGives (p);
    p.prepareToPlay (48000, 64);

    Texts heard;

    // Both kinds of line go into one list, because the order between them is what the cases check.
    for (const auto& text : takePrinted())
        if (text.rfind ("order: ", 0) == 0 || text.rfind ("program: ", 0) == 0)
            heard.push_back (text);

    EXPECT_EQ (heard, GetParam().heard);
    EXPECT_FLOAT_EQ (p.getParameters()[0]->getValue(), GetParam().value);
}

namespace
{
    // Saves and restores on the same processor, so the state is sure to fit its parameters and to
    // hold the given value.
    void restoreStateWithValue (TarvelinAudioProcessor& p, float value)
    {
        p.getParameters()[0]->setValue (value);
        juce::MemoryBlock state;
        p.getStateInformation (state);
        p.setStateInformation (state.getData(), (int) state.getSize());
    }
}

// Without program lines the patch hears no number at load, though the host is shown a default
// program. With a parameter set to 0.5, program 1 is still sent, but its 0.1 must not replace the
// host's value. A restored state comes last, after the program.
INSTANTIATE_TEST_SUITE_P (HostOrders, ProgramAtLoad, testing::Values (
    LoadCase { "NothingGiven", threePrograms, [] (auto&) {}, { "order: loaded", "program: 1" }, 0.1f },
    LoadCase { "WithoutProgramLines", "", [] (auto&) {}, { "order: loaded" }, 0.0f },
    LoadCase { "AnotherChosen", threePrograms, [] (auto& p) { p.setCurrentProgram (2); }, { "order: loaded", "program: 3" }, 0.3f },
    LoadCase { "ParameterSet", threePrograms, [] (auto& p) { p.getParameters()[0]->setValue (0.5f); },
               { "order: loaded", "program: 1" }, 0.5f },
    LoadCase { "StateRestored", threePrograms, [] (auto& p) { restoreStateWithValue (p, 0.5f); },
               { "order: loaded", "program: 1", "order: load" }, 0.5f }),
    nameOf<LoadCase>);
