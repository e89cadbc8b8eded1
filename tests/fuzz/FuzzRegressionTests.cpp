#include "FuzzInputs.h"
#include "NamedCases.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
    using Input = fuzz::Reports (*) (const uint8_t*, size_t);

    struct Target
    {
        std::string name;
        Input input;
    };

    const Target targets[]
    {
        { "configuration_file", fuzz::readConfigurationFile },
        { "param_options",      fuzz::readParameterOptions },
        { "state",              fuzz::restoreState },
        { "tarvelin_messages",  fuzz::sendToTarvelin },
        { "midi",               fuzz::playMidi }
    };

    juce::File fuzzFolder (const std::string& kind, const std::string& target)
    {
        return juce::File (TARVELIN_TEST_DIR "/fuzz").getChildFile (kind).getChildFile (target);
    }

    juce::Array<juce::File> filesIn (const juce::File& folder)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false);
        files.sort();
        return files;
    }

    fuzz::Reports replay (Input input, const juce::File& file)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        return input (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    bool mentions (const fuzz::Reports& reports, const std::string& text)
    {
        return std::any_of (reports.begin(), reports.end(),
                            [&text] (const std::string& report) { return report.find (text) != std::string::npos; });
    }

    std::string lines (const fuzz::Reports& reports)
    {
        std::string text;

        for (const auto& report : reports)
            text += report + "\n";

        return text;
    }

    const Target& targetNamed (const std::string& name)
    {
        return *std::find_if (std::begin (targets), std::end (targets),
                              [&name] (const Target& t) { return t.name == name; });
    }
}

//==============================================================================
class FuzzCorpus : public testing::TestWithParam<Target> {};

// The inputs the fuzzers start from, and the ones they found faults with.
TEST_P (FuzzCorpus, EveryKeptInputIsHandled)
{
    int replayed = 0;

    for (const auto* kind : { "corpus", "regressions" })
    {
        for (const auto& file : filesIn (fuzzFolder (kind, GetParam().name)))
        {
            SCOPED_TRACE (file.getFullPathName());
            replay (GetParam().input, file);
            ++replayed;
        }
    }

    EXPECT_GT (replayed, 0);
}

INSTANTIATE_TEST_SUITE_P (Targets, FuzzCorpus, testing::ValuesIn (targets), nameOf<Target>);

//==============================================================================
// An input that made a fuzzer find a fault, and what the plug-in says about it now.
struct Regression
{
    std::string name;
    std::string target;
    std::string report;
};

// Bytes that are not UTF-8 become U+FFFD (EF BF BD) where they meet JUCE.
const Regression regressions[]
{
    // JUCE's strings read past the end of such text.
    { "list_element_not_utf8",        "param_options",     "text: \x08\xef\xbf\xbd" "b" },
    { "name_and_label_not_utf8",      "param_options",     "label: dB\xef\xbf\xbd\xef\xbf\xbd" },
    { "text_ends_inside_a_character", "state",             "load: bang" },
    { "symbol_not_utf8",              "state",             "load: list a\xef\xbf\xbd 2" },
    { "saved_symbol_not_utf8",        "tarvelin_messages", "load: symbol a\xef\xbf\xbd" },
    // JUCE's XML reader looped for ever on it.
    { "instruction_before_text",      "state",             "load: bang" },
    { "instruction_after_removal",    "state",             "load: bang" },
    { "instruction_joined",           "state",             "load: bang" },
    // JUCE's XML reader read an unknown entity's name again as XML, past its end.
    { "entity_read_again",            "state",             "load: bang" },
    { "entity_cut_short",             "state",             "load: bang" },
    // Finite values that became infinite once normalised or snapped.
    { "parameter_beyond_float_range", "state",             "load: bang" },
    { "set_beyond_float_range",       "tarvelin_messages", "Error: tarvelin parameter set method: wrong argument" },
    // Pure Data wrote past its buffer printing a long symbol that needs escaping.
    { "long_symbol_printed",          "state",             "Error: tarvelin load: a saved text of 800 bytes is cut to 665 bytes" },
    // JUCE's number reader overflowed an int on the exponent (suppressed there).
    { "exponent_beyond_int",          "state",             "load: bang" }
};

class FuzzRegression : public testing::TestWithParam<Regression> {};

TEST_P (FuzzRegression, IsReportedClearly)
{
    const auto& regression = GetParam();
    const auto file = fuzzFolder ("regressions", regression.target).getChildFile (regression.name);
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    const auto reports = replay (targetNamed (regression.target).input, file);
    EXPECT_TRUE (mentions (reports, regression.report)) << lines (reports);
}

INSTANTIATE_TEST_SUITE_P (Found, FuzzRegression, testing::ValuesIn (regressions), nameOf<Regression>);

// Every kept input has its case above.
TEST (FuzzRegressions, AreAllListed)
{
    std::set<std::string> listed, kept;

    for (const auto& regression : regressions)
        listed.insert (regression.target + "/" + regression.name);

    for (const auto& target : targets)
        for (const auto& file : filesIn (fuzzFolder ("regressions", target.name)))
            kept.insert (target.name + "/" + file.getFileName().toStdString());

    EXPECT_EQ (kept, listed);
}
