/*
 * Makes parameters from "param" lines and converts their values between the host's normalised
 * form, the patch's own units, display text and saved XML. A line is split into options, the
 * options fill a declaration, and the declaration becomes a list or a numeric parameter; a line
 * that breaks a rule ends in a thrown std::string. Afterwards only the normalised value changes,
 * through setValue(), which snaps it to a step and refuses numbers that cannot be used. A
 * parameter without a range stays at the normalised value 0 and shows its minimum.
 */
#include "TarvelinAudioParameter.h"
#include "configuration/GeneralNotation.h"
#include "configuration/TarvelinUtf8.h"
#include "configuration/TarvelinValueReaders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace
{
    // Only the space separates names and values; a tab is an ordinary character to the parser.
    constexpr char blank = ' ';
    constexpr auto paramsTag = "params";
    constexpr int textDigits = 6;
    constexpr int savedDigits = 20;

    // Compared by hand: the C library's classification follows the locale.
    bool isDigit (char c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    [[noreturn]] void throwEmptyOption (const std::string& name)
    {
        // Joining with a std::string makes the thrown object a std::string, the type that
        // ParameterSet::create() catches. A bare literal would be thrown as a const char* and pass
        // that handler by, hence the explicit std::string around the fixed texts further down.
        throw "option '" + name + "' is empty";
    }

    // The next "-" from position on that starts an option; one followed by a
    // digit is the sign of a negative number.
    size_t findOptionStart (const std::string& text, size_t position)
    {
        // In "-min -5 -max 10", a search from position 4 passes over the dash at 5, as a digit
        // follows it, and returns 8. A dash that ends the text counts as an option start too.
        for (auto dash = text.find ('-', position); dash != std::string::npos; dash = text.find ('-', dash + 1))
            if (dash + 1 == text.size() || ! isDigit (text[dash + 1]))
                return dash;

        return std::string::npos;
    }

    std::string_view trimEndBlanks (std::string_view text)
    {
        // For text made of blanks only, the search gives npos, and npos + 1 wraps to 0: the result
        // is empty.
        return text.substr (0, text.find_last_not_of (blank) + 1);
    }

    //==============================================================================
    // What the options of a "param" line declare, before the parameter exists.
    struct Declaration
    {
        juce::String name;
        juce::String label;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultValue = 0.0f;
        // 0 declares a continuous parameter; 1 leaves it a single value.
        int32_t numberOfSteps = 0;
        bool logarithmic = false;
        bool automatable = true;
        bool meta = false;
        juce::StringArray elements;
    };

    struct Option
    {
        const char* name;
        // Refused on a line that has a "list" option, whose range and steps follow from the number
        // of elements.
        bool numericOnly;
        // A plain function pointer is enough, as the readers below capture nothing and write only
        // to the declaration they are given.
        void (*read) (Declaration&, const std::string& value);
    };

    // The order of the entries has no effect: readOption() searches by name, and the options of a
    // line are read in the order of the parsed map.
    const Option options[] =
    {
        { "auto",    false, [] (auto& d, auto& v) { d.automatable = readBoolean (v); } },
        { "default", false, [] (auto& d, auto& v) { d.defaultValue = readFloat (v); } },
        { "label",   false, [] (auto& d, auto& v) { d.label = toJuceString (readText (v)); } },
        { "list",    false, [] (auto& d, auto& v) { d.elements = TarvelinAudioParameter::splitList (v); } },
        { "log",     true,  [] (auto& d, auto& v) { d.logarithmic = readBoolean (v); } },
        { "max",     true,  [] (auto& d, auto& v) { d.maximum = readFloat (v); } },
        { "meta",    false, [] (auto& d, auto& v) { d.meta = readBoolean (v); } },
        { "min",     true,  [] (auto& d, auto& v) { d.minimum = readFloat (v); } },
        { "name",    false, [] (auto& d, auto& v) { d.name = toJuceString (readText (v)); } },
        { "nsteps",  true,  [] (auto& d, auto& v) { d.numberOfSteps = readInteger (v); } }
    };

    void readOption (Declaration& declaration, bool isList, const std::string& name, const std::string& value)
    {
        const auto option = std::find_if (std::begin (options), std::end (options),
                                          [&name] (const Option& o) { return name == o.name; });

        if (option == std::end (options))
            throw "unknown option " + name;

        if (isList && option->numericOnly)
            throw "enumarated doesn't support the option " + name;

        option->read (declaration, value);
    }

    std::unique_ptr<TarvelinAudioParameter> createList (const Declaration& d)
    {
        // The default of a list is an index from 0: with three elements 2 is the last one
        // accepted, and 3 is refused.
        if (d.defaultValue >= static_cast<float> (d.elements.size()))
            throw std::string ("default value superior to list size");

        // Defaults below -1 start at 0 just as -1 does; the bound keeps the conversion defined.
        const auto defaultIndex = static_cast<int> (std::max (d.defaultValue, -1.0f));

        return std::make_unique<TarvelinAudioParameter> (d.name, d.label, d.elements, defaultIndex,
                                                         d.automatable, d.meta);
    }

    std::unique_ptr<TarvelinAudioParameter> createNumeric (Declaration d, bool hasDefault, std::string& complaint)
    {
        // The declaration's own default of 0 may lie outside the range: "-min 20 -max 100" without
        // a default starts at 20 instead of being refused.
        if (! hasDefault)
            d.defaultValue = d.minimum;

        // This refuses a minimum above the maximum as well, since no default can satisfy both
        // tests: with a minimum of 10 and a maximum of 0, the default 10 is already above 0.
        if (d.defaultValue > d.maximum || d.defaultValue < d.minimum)
            throw std::string ("default value out of range");

        // A ratio needs both ends above 0; the parameter is still made, linear.
        if (d.logarithmic && ! (d.minimum > 0.0f && d.maximum > 0.0f))
        {
            complaint = "log needs -min and -max above 0: the parameter is linear";
            d.logarithmic = false;
        }

        return std::make_unique<TarvelinAudioParameter> (d.name, d.label, d.minimum, d.maximum, d.defaultValue,
                                                         d.numberOfSteps, d.automatable, d.meta, d.logarithmic);
    }

    //==============================================================================
    juce::String attributeName (int position)
    {
        // Saved values are found by position alone, index 0 being "param1". Changing the order of
        // the parameters would therefore give a saved value to another parameter.
        return "param" + juce::String (position + 1);
    }

    const juce::XmlElement* findParams (const juce::XmlElement& state)
    {
        for (const auto* child : state.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (paramsTag))
                return child;

        return nullptr;
    }

    // States come from hosts and files: NaN, infinity or a number beyond the
    // float range would reach the host and the patch.
    bool isStorable (double savedValue) noexcept
    {
        // Comparisons with NaN are false, so this one test turns away NaN along with infinities
        // and numbers that are too large.
        return std::abs (savedValue) <= std::numeric_limits<float>::max();
    }
}

//==============================================================================
TarvelinAudioParameter::TarvelinAudioParameter (const juce::String& parameterName, const juce::String& unitLabel,
                                                float minimumValue, float maximumValue, float defaultScaledValue,
                                                int32_t stepCount, bool automatableByHost, bool metaParameter,
                                                bool logarithmicRange)
    : name (parameterName),
      label (unitLabel),
      minimum (minimumValue),
      maximum (maximumValue),
      defaultValue (defaultScaledValue),
      numberOfSteps (stepCount),
      logarithmic (logarithmicRange && minimumValue > 0.0f && maximumValue > 0.0f),
      ranged (spansARange (minimumValue, maximumValue, stepCount)),
      automatable (automatableByHost),
      meta (metaParameter)
{
    // Qualified: no virtual dispatch from a constructor.
    value.store (TarvelinAudioParameter::getDefaultValue());
}

// A list is a stepped range whose scaled value is the element's index: three elements give 0 to 2
// in three steps, so the normalised values 0, 0.5 and 1 stand for the indexes 0, 1 and 2. A single
// element gives 0 to 0, which is no range.
TarvelinAudioParameter::TarvelinAudioParameter (const juce::String& parameterName, const juce::String& unitLabel,
                                                const juce::StringArray& listElements, int defaultIndex,
                                                bool automatableByHost, bool metaParameter)
    : TarvelinAudioParameter (parameterName, unitLabel,
                              0.0f, static_cast<float> (listElements.size() - 1), static_cast<float> (defaultIndex),
                              listElements.size(), automatableByHost, metaParameter)
{
    jassert (! listElements.isEmpty());
    // Assigned in the body because a delegating constructor can initialise nothing else. The
    // delegated constructor has stored the starting value by then, and needs only the range for
    // it.
    elements = listElements;
}

//==============================================================================
float TarvelinAudioParameter::getValue() const
{
    return value.load();
}

void TarvelinAudioParameter::setValue (float newValue)
{
    // Without a range the value is fixed at 0, whatever the host sends. With one, a value that is
    // not usable, NaN among them, leaves the former value in place.
    if (! hasRange())
        value.store (0.0f);
    else if (isUsable (newValue))
        value.store (snapToStep (newValue));
}

float TarvelinAudioParameter::getDefaultValue() const
{
    // The limits matter for a list's default of -1, which normalises to a number below 0 and has
    // to start at the first element.
    return juce::jlimit (0.0f, 1.0f, toNormalised (defaultValue));
}

juce::String TarvelinAudioParameter::getName (int maximumStringLength) const
{
    return name.substring (0, maximumStringLength);
}

juce::String TarvelinAudioParameter::getLabel() const
{
    return label;
}

int TarvelinAudioParameter::getNumSteps() const
{
    // A continuous parameter reports JUCE's default number of steps instead of its own 0.
    return isDiscrete() ? numberOfSteps : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool TarvelinAudioParameter::isDiscrete() const
{
    return numberOfSteps > 0;
}

juce::String TarvelinAudioParameter::getText (float normalisedValue, int maximumStringLength) const
{
    const auto text = isList() ? getElementText (normalisedValue) : getNumberText (normalisedValue);
    return text.substring (0, maximumStringLength);
}

float TarvelinAudioParameter::getValueForText (const juce::String& text) const
{
    if (isList())
        return toNormalised (static_cast<float> (elements.indexOf (text)));

    return toNormalised (static_cast<float> (text.getDoubleValue()));
}

bool TarvelinAudioParameter::isOrientationInverted() const
{
    return minimum > maximum;
}

bool TarvelinAudioParameter::isAutomatable() const
{
    return automatable;
}

bool TarvelinAudioParameter::isMetaParameter() const
{
    return meta;
}

//==============================================================================
float TarvelinAudioParameter::getScaledValue() const noexcept
{
    return toScaled (value.load());
}

bool TarvelinAudioParameter::setScaledValueNotifyingHost (float scaledValue)
{
    const auto normalisedValue = normaliseScaledValue (scaledValue);

    // A refused value touches neither the parameter nor the host.
    if (! normalisedValue.has_value())
        return false;

    setValueNotifyingHost (*normalisedValue);
    return true;
}

TarvelinAudioParameter::Range TarvelinAudioParameter::getRange() const
{
    // Passing through the normalised default applies its limits, so a list declared with -1
    // reports 0 here.
    const auto scaledDefault = toScaled (getDefaultValue());
    // Without a range the maximum is reported equal to the minimum, the one value the parameter
    // can have.
    return { minimum, hasRange() ? maximum : minimum, scaledDefault, numberOfSteps, logarithmic, elements };
}

std::optional<float> TarvelinAudioParameter::normaliseScaledValue (float scaledValue) const
{
    const auto normalisedValue = toNormalised (scaledValue);

    // A parameter without a range accepts any number, as toNormalised() has already turned it into
    // 0.
    if (hasRange() && ! isUsable (normalisedValue))
        return {};

    return normalisedValue;
}

//==============================================================================
std::map<std::string, std::string> TarvelinAudioParameter::parseOptions (const std::string& text)
{
    std::map<std::string, std::string> parsed;

    // Text before the first dash is ignored. In "-name Gain -max 2" the name ends at 5, the value
    // starts at 6 and the next dash is at 11; going back over the blank puts the value's end at
    // 10, which leaves "Gain". The loop then goes on from 11.
    for (auto dash = text.find ('-'); dash != std::string::npos;)
    {
        const auto nameStart = dash + 1;
        const auto nameEnd = text.find (blank, nameStart);

        // A name that runs to the end of the text has no blank after it, and so no value.
        if (nameEnd == std::string::npos)
            throwEmptyOption (text.substr (nameStart));

        const auto name = text.substr (nameStart, nameEnd - nameStart);

        // A repeated option fails the whole line; neither of the two values wins.
        if (parsed.count (name) != 0)
            throw "option '" + name + "' aleady defined";

        const auto valueStart = text.find_first_not_of (blank, nameEnd);
        const auto nextDash = findOptionStart (text, nameEnd);

        // Both npos when nothing follows the name.
        if (valueStart == nextDash)
            throwEmptyOption (name);

        const auto valueEnd = nextDash == std::string::npos ? text.size()
                                                            : text.find_last_not_of (blank, nextDash - 1) + 1;
        parsed.emplace (name, text.substr (valueStart, valueEnd - valueStart));
        dash = nextDash;
    }

    return parsed;
}

juce::StringArray TarvelinAudioParameter::splitList (const std::string& value)
{
    const auto text = readText (value);
    const std::string_view list (text);
    juce::StringArray result;

    for (size_t start = 0; start < list.size();)
    {
        // For the last element there is no slash, and the size of the list takes the place of
        // npos.
        const auto slash = std::min (list.find ('/', start), list.size());
        const auto element = trimEndBlanks (list.substr (start, slash - start));

        // "a / b/" gives "a" and "b", while "a//b" is refused: its second element starts on the
        // second slash and is empty.
        if (element.empty())
            throw "'" + value + "' list has an invalid argument";

        result.add (toJuceString (element));

        // Blanks after a slash are skipped; a slash with nothing after it ends the list.
        start = list.find_first_not_of (blank, slash + 1);
    }

    return result;
}

std::unique_ptr<TarvelinAudioParameter> TarvelinAudioParameter::createFromLine (const std::string& text)
{
    std::string complaint;
    return createFromLine (text, complaint);
}

std::unique_ptr<TarvelinAudioParameter> TarvelinAudioParameter::createFromLine (const std::string& text, std::string& complaint)
{
    const auto parsed = parseOptions (text);
    const auto isList = parsed.count ("list") != 0;
    Declaration declaration;

    // The map visits the names in ascending order, which decides the error reported first.
    for (const auto& [name, optionValue] : parsed)
        readOption (declaration, isList, name, optionValue);

    // Whether a default was given must be passed along, since a declared 0 looks the same in the
    // declaration as none at all.
    return isList ? createList (declaration)
                  : createNumeric (declaration, parsed.count ("default") != 0, complaint);
}

//==============================================================================
void TarvelinAudioParameter::writeValuesToXml (juce::XmlElement& state,
                                               const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    auto* params = state.createNewChildElement (paramsTag);

    // A parameter of another type is skipped but still counted in the attribute names, and reading
    // counts in the same way, so the numbers agree.
    for (int i = 0; i < parameters.size(); ++i)
        if (const auto* parameter = dynamic_cast<const TarvelinAudioParameter*> (parameters[i]))
            params->setAttribute (attributeName (i), juce::String (formatGeneral (parameter->getValue(), savedDigits)));
}

void TarvelinAudioParameter::readValuesFromXml (const juce::XmlElement& state,
                                                const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    const auto* params = findParams (state);

    if (params == nullptr)
        return;

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<TarvelinAudioParameter*> (parameters[i]);
        const auto name = attributeName (i);

        // A parameter that the state does not mention keeps the value it has.
        if (parameter == nullptr || ! params->hasAttribute (name))
            continue;

        const auto savedValue = params->getDoubleAttribute (name);

        // setValue() snaps the saved number to the present steps and does not tell the host.
        if (isStorable (savedValue))
            parameter->setValue (static_cast<float> (savedValue));
    }
}

//==============================================================================
bool TarvelinAudioParameter::isList() const noexcept
{
    return ! elements.isEmpty();
}

// One step, one element or no span leave a single value, and a span beyond
// the float range has no usable steps: the formulas would give NaN or infinity.
bool TarvelinAudioParameter::spansARange (float minimumValue, float maximumValue, int32_t stepCount) noexcept
{
    // The difference itself can overflow: from -3e38 to 3e38 it is infinite, and the parameter
    // then counts as having no range.
    const auto range = maximumValue - minimumValue;
    return stepCount != 1 && range != 0.0f && std::isfinite (range);
}

// Logarithmic: equal steps of the normalised value are equal ratios. A value
// at or below 0 is taken as the smallest positive float, far below the range.
float TarvelinAudioParameter::toNormalised (float scaledValue) const noexcept
{
    if (! hasRange())
        return 0.0f;

    // From 20 to 20000, a value of 200 gives log 10 / log 1000, about 0.333. The ratios are taken
    // as doubles because a ratio of two floats can exceed the float range.
    if (logarithmic)
        return (float) (std::log ((double) std::max (scaledValue, std::numeric_limits<float>::min()) / minimum)
                          / std::log ((double) maximum / minimum));

    return (scaledValue - minimum) / (maximum - minimum);
}

float TarvelinAudioParameter::toScaled (float normalisedValue) const noexcept
{
    if (! hasRange())
        return minimum;

    // The inverse of the logarithm above: from 20 to 20000, 0.5 gives 20 times the square root of
    // 1000, about 632.5.
    if (logarithmic)
        return (float) (minimum * std::pow ((double) maximum / minimum, (double) normalisedValue));

    return (maximum - minimum) * normalisedValue + minimum;
}

float TarvelinAudioParameter::snapToStep (float x) const noexcept
{
    if (! isDiscrete())
        return x;

    // N steps have N - 1 intervals between them. One step would divide by 0, so a caller has to
    // check hasRange() first, which is false for a single step.
    const auto intervals = static_cast<float> (numberOfSteps - 1);
    // Rounds down, not to the nearest: with five steps 0.6 becomes floor (2.4) / 4 = 0.5, and the
    // last step is reached only at 1.
    return std::floor (intervals * x) / intervals;
}

// Values far outside 0..1 are kept, but not those whose step or scaled value
// leaves the float range: they would reach the host, the patch and the state.
bool TarvelinAudioParameter::isUsable (float normalisedValue) const noexcept
{
    // The snapped value is tested because the multiplication by the intervals can overflow even
    // when the given number is finite.
    const auto snapped = snapToStep (normalisedValue);
    return std::isfinite (snapped) && std::isfinite (toScaled (snapped));
}

juce::String TarvelinAudioParameter::getElementText (float normalisedValue) const
{
    // Stored values may lie outside 0 to 1, and the limits keep the index within the list. With
    // four elements the maximum is 3, so 0.7 gives floor (2.1) = 2, the third element.
    const auto index = std::floor (juce::jlimit (0.0f, 1.0f, normalisedValue) * maximum);
    return elements[static_cast<int> (index)];
}

// A logarithmic parameter's text is the value of its step, as the patch gets it.
juce::String TarvelinAudioParameter::getNumberText (float normalisedValue) const
{
    // Without a range the text is the minimum, whatever normalised value is asked for.
    const auto x = ! hasRange() ? minimum
                 : logarithmic  ? toScaled (snapToStep (normalisedValue))
                                : snapToStep (toScaled (normalisedValue));
    return formatGeneral (x, textDigits);
}
