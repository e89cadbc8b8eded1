/*
 * Checks TarvelinAudioParameter from the option line that declares it to the values and texts a
 * host, a patch or a saved state exchanges with it. Most checks are tables: a case struct holds
 * one row, a fixture carries it, one TEST_P body runs it, and the suite instantiation lists the
 * rows. Parameters are usually built from text through create(), and failures are compared as the
 * thrown string through errorOf(). Where notifications or saved states matter, a ParameterHolder
 * owns the parameters, because their position in a processor decides the index a listener receives
 * and the attribute name in the state. Normalised values run from 0 to 1 over the range, while
 * scaled values are in the parameter's own units or, for a list, the element's index.
 */
#include "host/TarvelinAudioParameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using Options = std::map<std::string, std::string>;

    // Longer than every text expected below, so a text is cut only in the rows that ask for a
    // smaller length.
    constexpr int hostTextLength = 128;
    // What a continuous parameter reports as its number of steps.
    constexpr int continuous = 0x7fffffff;

    // Uses the overload without a complaint argument. A line that can't be built throws a
    // std::string, which passes through here to errorOf() or fails the test.
    std::unique_ptr<TarvelinAudioParameter> create (const std::string& options)
    {
        return TarvelinAudioParameter::createFromLine (options);
    }

    // The text that the call throws, or an empty text when it succeeds.
    template <typename Call>
    std::string errorOf (Call&& call)
    {
        // Only std::string is caught. An exception of another type leaves this function and fails
        // the running test instead of being compared as a message.
        try
        {
            call();
            return {};
        }
        catch (const std::string& error)
        {
            return error;
        }
    }

    // Turns JUCE strings into UTF-8 std::strings, so that a list can be compared with a row's
    // expected elements in one check that also prints both sides.
    std::vector<std::string> toVector (const juce::StringArray& strings)
    {
        std::vector<std::string> result;

        for (const auto& s : strings)
            result.push_back (s.toStdString());

        return result;
    }

    // Holds parameters as the plug-in's processor does, and does nothing else.
    class ParameterHolder : public juce::AudioProcessor
    {
    public:
        ParameterHolder() = default;

        // Returns a reference that stays valid as long as the holder lives, since the processor
        // owns the parameter from here on. The order of calls sets the index: the first parameter
        // added gets 0, the next gets 1.
        TarvelinAudioParameter& add (const std::string& options)
        {
            auto parameter = create (options);
            // Taken before release(), which leaves the unique_ptr empty.
            auto& added = *parameter;
            addParameter (parameter.release());
            return added;
        }

        using juce::AudioProcessor::processBlock;

        const juce::String getName() const override                                { return "holder"; }
        void prepareToPlay (double, int) override                                   {}
        void releaseResources() override                                            {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override   {}
        double getTailLengthSeconds() const override                                { return 0.0; }
        bool acceptsMidi() const override                                           { return false; }
        bool producesMidi() const override                                          { return false; }
        juce::AudioProcessorEditor* createEditor() override                         { return nullptr; }
        bool hasEditor() const override                                             { return false; }
        int getNumPrograms() override                                               { return 1; }
        int getCurrentProgram() override                                            { return 0; }
        void setCurrentProgram (int) override                                       {}
        const juce::String getProgramName (int) override                            { return {}; }
        void changeProgramName (int, const juce::String&) override                  {}
        void getStateInformation (juce::MemoryBlock&) override                      {}
        void setStateInformation (const void*, int) override                        {}

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterHolder)
    };

    // What the host's side of a parameter is told.
    class RecordingListener : public juce::AudioProcessorParameter::Listener
    {
    public:
        RecordingListener() = default;

        // Keeps each notification in order of arrival, so comparing the whole vector checks the
        // index, the value and the number of calls together.
        void parameterValueChanged (int parameterIndex, float newValue) override
        {
            changes.emplace_back (parameterIndex, newValue);
        }

        // Pure virtual in the JUCE listener, so it needs a body even though gestures aren't
        // recorded.
        void parameterGestureChanged (int, bool) override {}

        std::vector<std::pair<int, float>> changes;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingListener)
    };

    // Base of the rows that start from an option line. Deriving keeps each row an aggregate, which
    // is why the line stands in its own inner braces in the tables.
    struct LineCase
    {
        std::string options;
    };

    // GoogleTest prints a failing row with this. Derived rows without a printer of their own, such
    // as ParseCase and BuildCase, convert to LineCase and come here as well.
    std::ostream& operator<< (std::ostream& stream, const LineCase& lineCase)
    {
        return stream << '"' << lineCase.options << '"';
    }
}

//==============================================================================
struct ParseCase : LineCase
{
    Options parsed;
    // Empty when the line is expected to parse. Rows that name an error expect no parsed options,
    // because the throw happens before the result is assigned.
    std::string error;
};

class ParseOptions : public testing::TestWithParam<ParseCase> {};

TEST_P (ParseOptions, ReadsTheOptionsOrThrows)
{
    Options parsed;
    EXPECT_EQ (errorOf ([&] { parsed = TarvelinAudioParameter::parseOptions (GetParam().options); }), GetParam().error);
    EXPECT_EQ (parsed, GetParam().parsed);
}

// A hyphen followed by a letter starts an option even inside a word, so "my-gain" ends the name at
// "my" and leaves 'gain' without a value. A hyphen followed by a digit belongs to the value, as in
// "5-6" and "-0.5". Spaces around a value are dropped, those inside it stay, and text before the
// first option is ignored. The UTF-8 literal is split before "cho" because the letter c would
// otherwise be read as a further digit of the hex escape.
INSTANTIATE_TEST_SUITE_P (Table, ParseOptions, testing::Values (
    ParseCase { { "" },                                   {}, {} },
    ParseCase { { "no options" },                         {}, {} },
    ParseCase { { "-name Gain -min 0 -max 2 -default 1" }, { { "name", "Gain" }, { "min", "0" }, { "max", "2" }, { "default", "1" } }, {} },
    ParseCase { { "ignored -name Gain" },                 { { "name", "Gain" } }, {} },
    ParseCase { { "-name   Low cut   -label dB" },        { { "name", "Low cut" }, { "label", "dB" } }, {} },
    ParseCase { { "-min -1 -max 1" },                     { { "min", "-1" }, { "max", "1" } }, {} },
    ParseCase { { "-label 5-6 -min -0.5" },               { { "label", "5-6" }, { "min", "-0.5" } }, {} },
    ParseCase { { "-name \xc3\x89" "cho" },                 { { "name", "\xc3\x89" "cho" } }, {} },
    ParseCase { { "-name my-gain" },                      {}, "option 'gain' is empty" },
    ParseCase { { "-min -max 1" },                        {}, "option 'min' is empty" },
    ParseCase { { "-name" },                              {}, "option 'name' is empty" },
    ParseCase { { "-name Gain -max" },                    {}, "option 'max' is empty" },
    ParseCase { { "-name " },                             {}, "option 'name' is empty" },
    ParseCase { { "-name Gain -" },                       {}, "option '' is empty" },
    ParseCase { { "-name a -name b" },                    {}, "option 'name' aleady defined" }));

//==============================================================================
struct ListCase
{
    std::string value;
    std::vector<std::string> elements;
    std::string error;
};

// ListCase has no option line and doesn't derive from LineCase, so it needs its own printer.
std::ostream& operator<< (std::ostream& stream, const ListCase& listCase)
{
    return stream << '"' << listCase.value << '"';
}

class SplitList : public testing::TestWithParam<ListCase> {};

TEST_P (SplitList, SplitsAtSlashesOrThrows)
{
    // Stays empty when splitList() throws, which is what the rows with an error expect.
    juce::StringArray elements;
    EXPECT_EQ (errorOf ([&] { elements = TarvelinAudioParameter::splitList (GetParam().value); }), GetParam().error);
    EXPECT_EQ (toVector (elements), GetParam().elements);
}

// Elements are trimmed but keep their letter case and inner spaces. One empty element after the
// last slash is dropped, so "a/b/" gives two elements, while an empty element elsewhere rejects
// the whole list. An empty text and a text of blanks fail with different messages.
INSTANTIATE_TEST_SUITE_P (Table, SplitList, testing::Values (
    ListCase { "",                 {},                        "is empty" },
    ListCase { "a",                { "a" },                   {} },
    ListCase { "a/b/c",            { "a", "b", "c" },         {} },
    ListCase { "a / b  /  c  ",    { "a", "b", "c" },         {} },
    ListCase { "Low/HIGH",         { "Low", "HIGH" },         {} },
    ListCase { "low pass/high",    { "low pass", "high" },    {} },
    ListCase { "a/b/",             { "a", "b" },              {} },
    ListCase { "a/b/  ",           { "a", "b" },              {} },
    ListCase { "\xc3\xa9t\xc3\xa9/hiver", { "\xc3\xa9t\xc3\xa9", "hiver" }, {} },
    ListCase { "a//b",             {},                        "'a//b' list has an invalid argument" },
    ListCase { "a/ /b",            {},                        "'a/ /b' list has an invalid argument" },
    ListCase { "/a",               {},                        "'/a' list has an invalid argument" },
    ListCase { " ",                {},                        "' ' list has an invalid argument" }));

//==============================================================================
struct FailureCase : LineCase
{
    std::string error;
};

class CreateFromLineFailure : public testing::TestWithParam<FailureCase> {};

TEST_P (CreateFromLineFailure, ThrowsTheReason)
{
    // The lambda drops the parameter that create() returns, so a line that builds after all yields
    // an empty text and fails the comparison.
    EXPECT_EQ (errorOf ([&] { create (GetParam().options); }), GetParam().error);
}

// Messages are compared character for character, so rewording one in the parameter class means
// changing its rows here. A line without -min and -max has the range 0 to 1, which is why
// "-default -1" is out of range. With "-min 1 -max 0" the default isn't given and follows the
// minimum, 1, which lies above the maximum. A list of three elements takes the indices 0 to 2, so
// 3 is refused. The last row shows that a default is held against the list's size after the
// options have been visited: 'min' is reported although the default, 2, is too large as well.
INSTANTIATE_TEST_SUITE_P (Table, CreateFromLineFailure, testing::Values (
    FailureCase { { "-name my-gain" },                "option 'gain' is empty" },
    FailureCase { { "-min -max 1" },                  "option 'min' is empty" },
    FailureCase { { "-name a -name b" },              "option 'name' aleady defined" },
    FailureCase { { "-colour red" },                  "unknown option colour" },
    FailureCase { { "-name Gain -auto yes" },         "'yes' not a boolean" },
    FailureCase { { "-meta 2" },                      "'2' not a boolean" },
    FailureCase { { "-nsteps x" },                    "'x' not an integer" },
    FailureCase { { "-min .5" },                      "'.5' not a float" },
    FailureCase { { "-min 1 -max 0" },                "default value out of range" },
    FailureCase { { "-max 1 -default 2" },            "default value out of range" },
    FailureCase { { "-default -1" },                  "default value out of range" },
    FailureCase { { "-list a/b/c -default 3" },       "default value superior to list size" },
    FailureCase { { "-list a//b" },                   "'a//b' list has an invalid argument" },
    FailureCase { { "-list a/b -min 0" },             "enumarated doesn't support the option min" },
    FailureCase { { "-list a/b -max 1" },             "enumarated doesn't support the option max" },
    FailureCase { { "-list a/b -nsteps 2" },          "enumarated doesn't support the option nsteps" },
    FailureCase { { "-list a/b -log 1" },             "enumarated doesn't support the option log" },
    FailureCase { { "-min 1 -max 10 -log yes" },      "'yes' not a boolean" },
    FailureCase { { "-list a/b -colour red" },        "unknown option colour" },
    FailureCase { { "-list a/b -default x" },         "'x' not a float" },
    FailureCase { { "-list a/b -label" },             "option 'label' is empty" },
    // Options are visited in ascending order of their names.
    FailureCase { { "-min x -auto yes" },             "'yes' not a boolean" },
    FailureCase { { "-zebra 1 -auto yes" },           "'yes' not a boolean" },
    FailureCase { { "-auto yes -aaa 1" },             "unknown option aaa" },
    FailureCase { { "-nsteps 2 -list a//b -auto 1" }, "'a//b' list has an invalid argument" },
    FailureCase { { "-min 0 -list a/b -default 2" },  "enumarated doesn't support the option min" }));

//==============================================================================
struct BuildCase : LineCase
{
    std::string name;
    std::string label;
    int numSteps;
    // Normalised, and expected of both the current value and the default, since a new parameter
    // starts at its default.
    float value;
    // The same value in units, or the element's index for a list.
    float scaledValue;
    // This and the next field have initialisers, so a row may stop after its scaled value when its
    // line has neither -auto nor -meta.
    bool automatable = true;
    bool meta = false;
};

class CreateFromLine : public testing::TestWithParam<BuildCase> {};

TEST_P (CreateFromLine, BuildsTheDeclaredParameter)
{
    const auto& expected = GetParam();
    const auto parameter = create (expected.options);

    EXPECT_EQ (parameter->getName (hostTextLength).toStdString(), expected.name);
    EXPECT_EQ (parameter->getLabel().toStdString(), expected.label);
    EXPECT_EQ (parameter->getNumSteps(), expected.numSteps);
    // A parameter counts as discrete exactly when it reports a number of steps other than the
    // continuous one.
    EXPECT_EQ (parameter->isDiscrete(), expected.numSteps != continuous);
    EXPECT_FLOAT_EQ (parameter->getValue(), expected.value);
    EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected.value);
    EXPECT_FLOAT_EQ (parameter->getScaledValue(), expected.scaledValue);
    EXPECT_EQ (parameter->isAutomatable(), expected.automatable);
    EXPECT_EQ (parameter->isMetaParameter(), expected.meta);
    EXPECT_FALSE (parameter->isOrientationInverted());
}

// The normalised value is (default - min) / (max - min): with "-min 0 -max 4 -default 1" it is 1 /
// 4 = 0.25. For a list it is index / (size - 1), so index 1 of three elements gives 0.5. A default
// between two steps is kept as it is: 1.5 of 4 starts at 0.375 although the steps lie 0.25 apart.
// Numbers may carry a unit, as in "2.5kHz", and a fraction is cut off where a whole number is
// needed, so 2.5 steps become 2 and index 2.9 becomes 2. A negative number of steps gives a
// continuous parameter, and a negative index gives the first element.
INSTANTIATE_TEST_SUITE_P (Table, CreateFromLine, testing::Values (
    BuildCase { { "" },                                               "",       "",   continuous, 0.0f,   0.0f },
    BuildCase { { "-name Cutoff -min 20 -max 20000" },                "Cutoff", "",   continuous, 0.0f,   20.0f },
    BuildCase { { "-min -1 -max 1" },                                 "",       "",   continuous, 0.0f,   -1.0f },
    BuildCase { { "-name Gain -label dB -min 0 -max 2 -default 1" },  "Gain",   "dB", continuous, 0.5f,   1.0f },
    BuildCase { { "-max 2.5kHz -default 0.5" },                       "",       "",   continuous, 0.2f,   0.5f },
    BuildCase { { "-min 0 -max 4 -nsteps 5 -default 1" },             "",       "",   5,          0.25f,  1.0f },
    BuildCase { { "-min 0 -max 4 -nsteps 5 -default 1.5" },           "",       "",   5,          0.375f, 1.5f },
    BuildCase { { "-nsteps 2.5" },                                    "",       "",   2,          0.0f,   0.0f },
    BuildCase { { "-nsteps -3" },                                     "",       "",   continuous, 0.0f,   0.0f },
    BuildCase { { "-auto false -meta 1" },                            "",       "",   continuous, 0.0f,   0.0f, false, true },
    BuildCase { { "-name \xc3\x89" "cho -label \xe2\x84\x83" },       "\xc3\x89" "cho", "\xe2\x84\x83", continuous, 0.0f, 0.0f },
    BuildCase { { "-list a/b/c -default 2" },                         "",       "",   3,          1.0f,   2.0f },
    BuildCase { { "-name Mode -list a/b/c -default 1 -auto 0" },      "Mode",   "",   3,          0.5f,   1.0f, false },
    BuildCase { { "-list a/b/c -default 2.9" },                       "",       "",   3,          1.0f,   2.0f },
    BuildCase { { "-list a/b/c -default -2" },                        "",       "",   3,          0.0f,   0.0f }));

TEST (TarvelinAudioParameter, NamesAreCutToTheLengthAskedFor)
{
    const auto parameter = create ("-name Cutoff -label Hz");

    // The length limits the number of characters, here 3 of 6. The label has no such argument and
    // comes back whole.
    EXPECT_EQ (parameter->getName (3), "Cut");
    EXPECT_EQ (parameter->getName (hostTextLength), "Cutoff");
    EXPECT_EQ (parameter->getLabel(), "Hz");
}

TEST (TarvelinAudioParameter, ConstructorsLimitTheInitialValue)
{
    // The constructors limit a default that an option line would be refused for: 2 in the range 0
    // to 1 becomes 1, and index 5 of three elements becomes the last one, which is 1.0 when
    // normalised.
    const TarvelinAudioParameter numeric ("n", "", 0.0f, 1.0f, 2.0f, 0, true, false);
    const TarvelinAudioParameter list ("l", "", juce::StringArray { "a", "b", "c" }, 5, true, false);

    EXPECT_EQ (numeric.getValue(), 1.0f);
    EXPECT_EQ (list.getValue(), 1.0f);
    EXPECT_EQ (list.getNumSteps(), 3);
}

TEST (TarvelinAudioParameter, AnInvertedRangeIsReportedAsSuch)
{
    // Built with the constructor because an option line with its minimum above its maximum, and no
    // default, throws "default value out of range".
    const TarvelinAudioParameter inverted ("n", "", 1.0f, 0.0f, 0.5f, 0, true, false);

    EXPECT_TRUE (inverted.isOrientationInverted());
    EXPECT_FLOAT_EQ (inverted.getValue(), 0.5f);
}

//==============================================================================
struct SnapCase : LineCase
{
    // Normalised, as a host passes it.
    float newValue;
    float stored;
};

// Rows can share an option line, so the value is printed too. The cast selects the LineCase
// printer; without it this function would call itself without end.
std::ostream& operator<< (std::ostream& stream, const SnapCase& snapCase)
{
    return stream << static_cast<const LineCase&> (snapCase) << " set to " << snapCase.newValue;
}

class SetValue : public testing::TestWithParam<SnapCase> {};

TEST_P (SetValue, StoresTheValueSnappedToAStep)
{
    const auto parameter = create (GetParam().options);
    parameter->setValue (GetParam().newValue);
    // Compared exactly. The expected steps are fractions such as 0.25 and 0.5 that a float holds
    // without rounding, and a continuous parameter must give back the very value it was set to.
    EXPECT_EQ (parameter->getValue(), GetParam().stored);
}

// Snapping goes down to a step, not to the nearest one. With 5 steps there are 4 intervals: 0.49 *
// 4 = 1.96 becomes 1, which is stored as 1 / 4 = 0.25, and the last step is reached at 1.0. A
// continuous parameter doesn't snap, nor does setValue() limit it, so 1.5 is stored as given.
INSTANTIATE_TEST_SUITE_P (Table, SetValue, testing::Values (
    SnapCase { { "-nsteps 5" },   0.6f,  0.5f },
    SnapCase { { "-nsteps 5" },   0.49f, 0.25f },
    SnapCase { { "-nsteps 5" },   1.0f,  1.0f },
    SnapCase { { "-nsteps 2" },   0.99f, 0.0f },
    SnapCase { { "-list a/b/c" }, 0.7f,  0.5f },
    SnapCase { { "" },            0.3f,  0.3f },
    SnapCase { { "-max 10" },     1.5f,  1.5f }));

//==============================================================================
struct TextCase : LineCase
{
    float normalisedValue;
    std::string text;
    // Placed last with an initialiser, so that only the rows about cutting need to give it.
    int maximumLength = hostTextLength;
};

std::ostream& operator<< (std::ostream& stream, const TextCase& textCase)
{
    return stream << static_cast<const LineCase&> (textCase) << " at " << textCase.normalisedValue
                  << " in " << textCase.maximumLength << " characters";
}

class GetText : public testing::TestWithParam<TextCase> {};

TEST_P (GetText, ShowsTheValue)
{
    const auto parameter = create (GetParam().options);
    EXPECT_EQ (parameter->getText (GetParam().normalisedValue, GetParam().maximumLength).toStdString(), GetParam().text);
}

// Numbers show up to six significant digits and turn to an exponent when large, so 1000000 reads
// "1e+06". The length is applied to the finished text, which is how 3 characters give "1e+". List
// elements are picked by rounding down: 0.9 * 2 = 1.8 shows element 1, "b". Positions outside 0 to
// 1 show the first or last element.
INSTANTIATE_TEST_SUITE_P (Table, GetText, testing::Values (
    TextCase { { "" },                               0.5f,         "0.5" },
    TextCase { { "-min 0 -max 1000" },               0.44f,        "440" },
    TextCase { { "-min 0 -max 1000000" },            1.0f,         "1e+06" },
    TextCase { { "-min 0 -max 1000000" },            1.0f,         "1e+",  3 },
    TextCase { { "" },                               1.0f / 3.0f,  "0.333333" },
    TextCase { { "-min -1 -max 1" },                 0.25f,        "-0.5" },
    TextCase { { "-min 20 -max 20000" },             0.5f,         "10010" },
    TextCase { { "-min 0 -max 4 -nsteps 5" },        0.5f,         "2" },
    TextCase { { "-min 0 -max 10 -nsteps 11" },      0.3f,         "3" },
    TextCase { { "-min 0 -max 0.5 -nsteps 3" },      1.0f,         "0.5" },
    TextCase { { "-min 0 -max 0.5 -nsteps 3" },      0.5f,         "0" },
    TextCase { { "-list a/b/c" },                    0.0f,         "a" },
    TextCase { { "-list a/b/c" },                    0.5f,         "b" },
    TextCase { { "-list a/b/c" },                    0.9f,         "b" },
    TextCase { { "-list a/b/c" },                    1.0f,         "c" },
    TextCase { { "-list a/b/c" },                    2.0f,         "c" },
    TextCase { { "-list a/b/c" },                    -1.0f,        "a" },
    TextCase { { "-list Low pass/High pass" },       1.0f,         "High", 4 }));

//==============================================================================
struct ValueForTextCase : LineCase
{
    std::string text;
    float normalisedValue;
};

std::ostream& operator<< (std::ostream& stream, const ValueForTextCase& valueForTextCase)
{
    return stream << static_cast<const LineCase&> (valueForTextCase) << " reading \"" << valueForTextCase.text << '"';
}

class GetValueForText : public testing::TestWithParam<ValueForTextCase> {};

TEST_P (GetValueForText, ReadsTheText)
{
    const auto parameter = create (GetParam().options);
    // Goes through fromUTF8 because the row's text is a std::string of bytes, which JUCE would
    // otherwise not be told to read as UTF-8.
    EXPECT_FLOAT_EQ (parameter->getValueForText (juce::String::fromUTF8 (GetParam().text.c_str())), GetParam().normalisedValue);
}

// Results aren't limited to 0 to 1. In the range 0 to 10 the text "20" gives 2.0, and a text that
// names no list element counts as index -1: that is -1 / 1 = -1.0 for two elements and -1 / 2 =
// -0.5 for three. Elements match by exact letter case. Numbers are read from the start of the
// text, so "2.5 Hz" is 2.5, and a text without a number is 0 in units.
INSTANTIATE_TEST_SUITE_P (Table, GetValueForText, testing::Values (
    ValueForTextCase { { "-list a/b" },          "a",      0.0f },
    ValueForTextCase { { "-list a/b" },          "b",      1.0f },
    ValueForTextCase { { "-list a/b" },          "B",      -1.0f },
    ValueForTextCase { { "-list a/b/c" },        "c",      1.0f },
    ValueForTextCase { { "-list a/b/c" },        "x",      -0.5f },
    ValueForTextCase { { "-min 0 -max 10" },     "5",      0.5f },
    ValueForTextCase { { "-min 0 -max 10" },     "2.5 Hz", 0.25f },
    ValueForTextCase { { "-min 0 -max 10" },     "abc",    0.0f },
    ValueForTextCase { { "-min 0 -max 10" },     "20",     2.0f },
    ValueForTextCase { { "-min 20 -max 20000" }, "20",     0.0f },
    ValueForTextCase { { "-min -1 -max 1" },     "-0.5",   0.25f }));

//==============================================================================
struct ScaledCase : LineCase
{
    float scaledValue;
    // Normalised value that the listener receives, before any snapping.
    float told;
    // Normalised value that the parameter holds afterwards.
    float stored;
};

std::ostream& operator<< (std::ostream& stream, const ScaledCase& scaledCase)
{
    return stream << static_cast<const LineCase&> (scaledCase) << " set to " << scaledCase.scaledValue;
}

class SetScaledValueNotifyingHost : public testing::TestWithParam<ScaledCase> {};

TEST_P (SetScaledValueNotifyingHost, TellsTheHostTheValueBeforeSnapping)
{
    ParameterHolder holder;
    // Moves the tested parameter to index 1, so that a notification carrying a fixed 0 would be
    // noticed.
    holder.add ("-name first");
    auto& parameter = holder.add (GetParam().options);
    RecordingListener listener;
    parameter.addListener (&listener);

    parameter.setScaledValueNotifyingHost (GetParam().scaledValue);

    // Expects exactly one notification, with the parameter's own index.
    EXPECT_EQ (listener.changes, (std::vector<std::pair<int, float>> { { 1, GetParam().told } }));
    EXPECT_EQ (parameter.getValue(), GetParam().stored);
    // The parameter keeps a pointer to the listener, which is destroyed before the holder because
    // it is declared after it.
    parameter.removeListener (&listener);
}

// With 5 steps over 0 to 4, a scaled 1.5 is told as 1.5 / 4 = 0.375 and then stored as 0.25, the
// step below. Values outside the range are passed on without a limit: 8 of 4 is told and stored as
// 2.0.
INSTANTIATE_TEST_SUITE_P (Table, SetScaledValueNotifyingHost, testing::Values (
    ScaledCase { { "-min 0 -max 4 -nsteps 5" }, 1.5f,  0.375f, 0.25f },
    ScaledCase { { "-min 0 -max 4" },           1.5f,  0.375f, 0.375f },
    ScaledCase { { "-min 0 -max 4" },           8.0f,  2.0f,   2.0f },
    ScaledCase { { "-min -1 -max 1" },          -3.0f, -1.0f,  -1.0f },
    ScaledCase { { "-list a/b/c" },             1.0f,  0.5f,   0.5f }));

//==============================================================================
// One value only: nothing may divide by zero on its way to the host, the
// patch or the saved state.
struct SingleValueCase : LineCase
{
    float scaledValue;
    std::string text;
};

class SingleValue : public testing::TestWithParam<SingleValueCase> {};

TEST_P (SingleValue, StaysAtItsOnlyValue)
{
    ParameterHolder holder;
    auto& parameter = holder.add (GetParam().options);
    RecordingListener listener;
    parameter.addListener (&listener);

    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_EQ (parameter.getDefaultValue(), 0.0f);
    EXPECT_EQ (parameter.getScaledValue(), GetParam().scaledValue);

    // Any position must leave the parameter at 0, and so at its one scaled value.
    parameter.setValue (0.7f);
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_EQ (parameter.getScaledValue(), GetParam().scaledValue);

    for (const auto normalisedValue : { 0.0f, 0.7f, 1.0f })
        EXPECT_EQ (parameter.getText (normalisedValue, hostTextLength).toStdString(), GetParam().text);

    EXPECT_EQ (parameter.getValueForText (juce::String (GetParam().text)), 0.0f);
    EXPECT_EQ (parameter.getValueForText ("anything"), 0.0f);

    // Asks for a value beside the only one. The host is still told once, and what it is told must
    // be 0, not infinity or NaN.
    parameter.setScaledValueNotifyingHost (GetParam().scaledValue + 1.0f);
    EXPECT_EQ (listener.changes, (std::vector<std::pair<int, float>> { { 0, 0.0f } }));
    EXPECT_EQ (parameter.getValue(), 0.0f);
    parameter.removeListener (&listener);

    // The saved text would also show a failed division, so the value is followed into the XML.
    juce::XmlElement state ("TarvelinSettings");
    TarvelinAudioParameter::writeValuesToXml (state, holder.getParameters());
    ASSERT_NE (state.getChildByName ("params"), nullptr);
    EXPECT_EQ (state.getChildByName ("params")->getStringAttribute ("param1"), "0");
}

// Each row makes a divisor of the usual formulas unusable in its own way. One step or one element
// makes steps - 1 zero, and equal limits make max - min zero, even with 4 steps asked for. In the
// last row the span is 6e38, above the float maximum of about 3.4e38, so it would overflow to
// infinity.
INSTANTIATE_TEST_SUITE_P (Table, SingleValue, testing::Values (
    SingleValueCase { { "-nsteps 1" },                   0.0f,     "0" },
    SingleValueCase { { "-min 0.5 -max 2 -nsteps 1" },   0.5f,     "0.5" },
    SingleValueCase { { "-min 3 -max 3" },               3.0f,     "3" },
    SingleValueCase { { "-min 3 -max 3 -nsteps 4" },     3.0f,     "3" },
    SingleValueCase { { "-list solo" },                  0.0f,     "solo" },
    // A span beyond the float range has no usable steps either.
    SingleValueCase { { "-min -3e38 -max 3e38" },        -3.0e38f, "-3e+38" }));

//==============================================================================
// Parameters 1, 2 and 4 are this plug-in's; the third is of another kind.
class SavedState : public testing::Test
{
protected:
    // The starting values differ from 0 and, in part, from what snapping would give, so a test can
    // tell an untouched parameter from one that was reset or set again.
    SavedState()
    {
        holder.add ("-min 0 -max 1").setValue (0.1f);
        holder.add ("-list a/b/c -default 1");
        // Takes up index 2, and with it the name "param3", without being a TarvelinAudioParameter.
        holder.addParameter (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("other", 1), "other",
                                                                          0.0f, 1.0f, 0.5f).release());
        holder.add ("-min 0 -max 4 -nsteps 5 -default 1.5");
    }

    // Takes the processor's index, which is one less than the number in the attribute's name.
    // Index 2 would throw std::bad_cast, because that parameter is of another class.
    TarvelinAudioParameter& parameter (int index)
    {
        return dynamic_cast<TarvelinAudioParameter&> (*holder.getParameters()[index]);
    }

    std::vector<float> values()
    {
        return { parameter (0).getValue(), parameter (1).getValue(), parameter (3).getValue() };
    }

    // The attributes are pasted into the XML text as they are, so callers must write them with
    // their quotes. Going through the parser gives readValuesFromXml() the kind of element that a
    // loaded state has.
    void restore (const juce::String& tagName, const juce::String& attributes)
    {
        const auto xml = juce::parseXML ("<TarvelinSettings><" + tagName + " " + attributes + "/></TarvelinSettings>");
        // A fatal assertion needs a function returning void, and it ends this helper, not the test
        // that called it.
        ASSERT_NE (xml, nullptr);
        TarvelinAudioParameter::readValuesFromXml (*xml, holder.getParameters());
    }

    // The last value is 1.5 / 4, the default as it was given; the nearest steps are 0.25 and 0.5.
    const std::vector<float> initialValues { 0.1f, 0.5f, 0.375f };
    ParameterHolder holder;
};

TEST_F (SavedState, WritesEveryValueWithTwentyDigitsUnderItsPosition)
{
    juce::XmlElement state ("TarvelinSettings");
    TarvelinAudioParameter::writeValuesToXml (state, holder.getParameters());

    const auto* params = state.getChildByName ("params");
    ASSERT_NE (params, nullptr);
    // The foreign parameter gets no attribute, but its position still counts: the one after it
    // stays "param4" and isn't moved up to "param3".
    EXPECT_EQ (params->getNumAttributes(), 3);
    // The float nearest to 0.1, written to twenty significant digits, which is more than enough to
    // read back the same float. Values with a short exact form, such as 0.375, get no trailing
    // zeros.
    EXPECT_EQ (params->getStringAttribute ("param1"), "0.10000000149011611938");
    EXPECT_EQ (params->getStringAttribute ("param2"), "0.5");
    EXPECT_FALSE (params->hasAttribute ("param3"));
    EXPECT_EQ (params->getStringAttribute ("param4"), "0.375");
}

TEST_F (SavedState, RestoresTheSame32BitValues)
{
    parameter (3).setValue (0.75f);
    juce::XmlElement state ("TarvelinSettings");
    TarvelinAudioParameter::writeValuesToXml (state, holder.getParameters());

    // Overwrites the values after saving, so that the final check can pass only through what was
    // read from the state.
    for (const auto index : { 0, 1, 3 })
        parameter (index).setValue (0.0f);

    TarvelinAudioParameter::readValuesFromXml (state, holder.getParameters());
    EXPECT_EQ (values(), (std::vector<float> { 0.1f, 0.5f, 0.75f }));
}

TEST_F (SavedState, RestoresValuesSnappedToTheirSteps)
{
    // A restored value snaps as setValue() does: 0.9 * 2 = 1.8 becomes element 1, or 0.5, and 0.6
    // * 4 = 2.4 becomes step 2, also 0.5. The continuous first parameter keeps 0.75.
    restore ("params", "param1=\"0.75\" param2=\"0.9\" param4=\"0.6\"");
    EXPECT_EQ (values(), (std::vector<float> { 0.75f, 0.5f, 0.5f }));
}

TEST_F (SavedState, AMissingAttributeLeavesItsParameterUnchanged)
{
    restore ("params", "param1=\"0.75\"");
    // The last value must still be 0.375. Setting it again, even to its own value, would snap it
    // to 0.25.
    EXPECT_EQ (values(), (std::vector<float> { 0.75f, 0.5f, 0.375f }));
}

TEST_F (SavedState, WithoutParamsNothingChanges)
{
    restore ("other", "param1=\"0.75\" param2=\"1\" param4=\"1\"");
    EXPECT_EQ (values(), initialValues);
}

TEST_F (SavedState, ParamsIsFoundWhateverItsLetterCase)
{
    restore ("PARAMS", "param1=\"0.75\"");
    EXPECT_EQ (parameter (0).getValue(), 0.75f);

    // Uses another value than the first state, so the check can't pass on what that one left
    // behind.
    restore ("Params", "param1=\"0.25\"");
    EXPECT_EQ (parameter (0).getValue(), 0.25f);
}

TEST_F (SavedState, PositionsBeyondTheParametersAreIgnored)
{
    // The holder has four parameters, so both positions lie past its end.
    restore ("params", "param5=\"1\" param9=\"1\"");
    EXPECT_EQ (values(), initialValues);
}

TEST_F (SavedState, ReadsNumbersIndependentlyOfTheLocale)
{
    // Copied into a string because the next setlocale() call may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale (LC_NUMERIC, nullptr);

    // A null result means the locale wasn't changed, so skipping here leaves nothing to put back.
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";

    // Everything that reads or writes a number runs while the decimal sign is a comma. The results
    // are checked after the old locale is back, so the checks and later tests don't run under the
    // changed one.
    restore ("params", "param1=\"0.25\"");
    juce::XmlElement state ("TarvelinSettings");
    TarvelinAudioParameter::writeValuesToXml (state, holder.getParameters());
    const auto text = parameter (0).getText (0.5f, hostTextLength);
    const auto valueForText = parameter (0).getValueForText ("0.5");
    std::setlocale (LC_NUMERIC, saved.c_str());

    EXPECT_EQ (parameter (0).getValue(), 0.25f);
    EXPECT_EQ (state.getChildByName ("params")->getStringAttribute ("param1"), "0.25");
    EXPECT_EQ (text, "0.5");
    EXPECT_EQ (valueForText, 0.5f);
}

// States come from hosts and files: what isn't a number for a float is ignored.
struct AttributeCase
{
    std::string text;
    float value;
};

std::ostream& operator<< (std::ostream& stream, const AttributeCase& attributeCase)
{
    return stream << '"' << attributeCase.text << '"';
}

// SavedState is already a testing::Test, so the row comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SavedAttribute : public SavedState, public testing::WithParamInterface<AttributeCase> {};

TEST_P (SavedAttribute, IsRestoredUnlessItIsNoFloat)
{
    restore ("params", "param1=\"" + juce::String (GetParam().text) + "\"");
    EXPECT_EQ (parameter (0).getValue(), GetParam().value);
}

// The parameter starts at 0.1, so that value means the attribute was passed over: this holds for
// nan, inf and 1e300, which is too large for a float. A text without a number, such as "abc",
// isn't passed over but reads as 0 and is stored. Blanks around a number do no harm.
INSTANTIATE_TEST_SUITE_P (Table, SavedAttribute, testing::Values (
    AttributeCase { "0.75",  0.75f },
    AttributeCase { " 0.5 ", 0.5f },
    AttributeCase { "1e-1",  0.1f },
    AttributeCase { "abc",   0.0f },
    AttributeCase { "nan",   0.1f },
    AttributeCase { "-nan",  0.1f },
    AttributeCase { "inf",   0.1f },
    AttributeCase { "-inf",  0.1f },
    AttributeCase { "1e300", 0.1f }));

//==============================================================================
// -log 1: the host's range is logarithmic, the texts and the patch's values
// stay in units, and steps are equal ratios.
struct LogCase : LineCase
{
    float normalisedValue;
    float scaledValue;
    std::string text;
};

std::ostream& operator<< (std::ostream& stream, const LogCase& logCase)
{
    return stream << static_cast<const LineCase&> (logCase) << " at " << logCase.normalisedValue;
}

class Logarithmic : public testing::TestWithParam<LogCase> {};

TEST_P (Logarithmic, MapsTheHostsRangeToEqualRatios)
{
    const auto& c = GetParam();
    ParameterHolder holder;
    auto& parameter = holder.add (c.options);
    parameter.setValue (c.normalisedValue);

    // The tolerance is relative, because the expected values run from below 1 to 20000.
    EXPECT_NEAR (parameter.getScaledValue(), c.scaledValue, std::abs (c.scaledValue) * 1.0e-5f);
    EXPECT_EQ (parameter.getText (c.normalisedValue, hostTextLength).toStdString(), c.text);
    // Compared with the stored value, not the row's, because steps move it: 0.4 is stored as 1/3,
    // and the text "200" leads back to 1/3.
    EXPECT_NEAR (parameter.getValueForText (c.text), parameter.getValue(), 1.0e-5f);
}

// A position v stands for min * (max / min) ^ v, so the middle of 20 to 20000 is 20 * sqrt (1000)
// = 632.456. Four steps divide that ratio of 1000 into three factors of 10: 0.4 * 3 = 1.2 becomes
// step 1, which is 200, and 0.7 becomes step 2, which is 2000. With "-log 0" the middle is the
// plain average, 10010.
INSTANTIATE_TEST_SUITE_P (Table, Logarithmic, testing::Values (
    LogCase { { "-min 20 -max 20000 -log 1" },            0.0f,  20.0f,    "20" },
    LogCase { { "-min 20 -max 20000 -log 1" },            0.5f,  632.456f, "632.456" },
    LogCase { { "-min 20 -max 20000 -log 1" },            1.0f,  20000.0f, "20000" },
    LogCase { { "-min 0.05 -max 10 -log 1" },             0.5f,  0.707107f, "0.707107" },
    LogCase { { "-min 20 -max 20000 -nsteps 4 -log 1" },  0.4f,  200.0f,   "200" },
    LogCase { { "-min 20 -max 20000 -nsteps 4 -log 1" },  0.7f,  2000.0f,  "2000" },
    LogCase { { "-min 20 -max 20000 -log 0" },            0.5f,  10010.0f, "10010" }));

TEST (LogarithmicDefaults, SitWhereTheirRatioDoes)
{
    // A rate of 1 Hz from 0.05 to 10 Hz: log (20) / log (200).
    EXPECT_NEAR (create ("-min 0.05 -max 10 -default 1 -log 1")->getDefaultValue(), 0.565416f, 1.0e-5f);
    // 2000 is 100 times the minimum and the whole range is a factor of 1000: log (100) / log
    // (1000) = 2 / 3.
    EXPECT_NEAR (create ("-min 20 -max 20000 -default 2000 -log 1")->getDefaultValue(), 2.0f / 3.0f, 1.0e-5f);
}

// Without a range above 0 there is no ratio: the parameter is made linear, and the line's complaint says so.
TEST (LogarithmicDefaults, ARangeReachingZeroStaysLinearWithAComplaint)
{
    for (const auto* options : { "-min 0 -max 10 -log 1", "-min -1 -max 1 -log 1" })
    {
        std::string complaint;
        // This overload hands the complaint back through its second argument and still returns a
        // parameter, where the failures tested earlier throw.
        const auto parameter = TarvelinAudioParameter::createFromLine (options, complaint);
        EXPECT_EQ (complaint, "log needs -min and -max above 0: the parameter is linear") << options;
        parameter->setValue (0.75f);
        // Character 5 is the first one of the -min value, which tells the two lines apart. At 0.75
        // a linear range of 0 to 10 shows 7.5, and one of -1 to 1 shows 0.5.
        EXPECT_EQ (parameter->getText (0.75f, hostTextLength).toStdString(), options[5] == '0' ? "7.5" : "0.5") << options;
    }

    // A new string, so that no complaint from the loop can be mistaken for one about this line,
    // whose range lies above 0.
    std::string complaint;
    TarvelinAudioParameter::createFromLine ("-min 1 -max 10 -log 1", complaint);
    EXPECT_EQ (complaint, "");
}
