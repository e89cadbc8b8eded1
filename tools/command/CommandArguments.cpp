/*
 * Consumes a command line piece by piece: each take method removes what it returns from a private
 * copy of the arguments, so refuseLeftovers, called last, can reject whatever nobody asked for.
 * The parsers turn the texts into checked values. Every problem ends in fail, which throws, so
 * callers get a usable value or don't continue.
 */
#include "CommandArguments.h"

#include <PluginReport.h>

#include <cmath>
#include <cstdlib>

CommandArguments::CommandArguments (const juce::ArgumentList& allArguments)  : arguments (allArguments)
{
    // The first argument is the command's own name, which would otherwise be taken as a word.
    arguments.arguments.remove (0);
}

void CommandArguments::fail (const juce::String& message)
{
    juce::ConsoleApplication::fail ("tarvelin: " + message, usageError);
    std::abort(); // fail() always throws
}

juce::String CommandArguments::takeWord (const juce::String& whatIsExpected)
{
    // Takes the first argument that isn't an option, so options with a separate value must be
    // taken before: in "--set 1=0.5 NAME.vst3" the first word is still "1=0.5".
    for (int i = 0; i < arguments.size(); ++i)
    {
        if (! arguments[i].isOption())
        {
            const auto word = arguments[i].text;
            arguments.arguments.remove (i);
            return word;
        }
    }

    fail ("missing " + whatIsExpected);
}

std::optional<juce::String> CommandArguments::takeOption (juce::StringRef option)
{
    const int index = arguments.indexOfOption (option);

    if (index < 0)
        return {};

    const auto argument = arguments[index];

    // In the form --set=1=0.5 the value is all that follows the first equals sign, "1=0.5".
    if (argument.text.containsChar ('='))
    {
        arguments.arguments.remove (index);
        return argument.getLongOptionValue();
    }

    // A value that starts with a dash looks like an option and is refused here; it has to be
    // joined with an equals sign.
    if (index + 1 >= arguments.size() || arguments[index + 1].isOption())
        fail ("the option " + juce::String (option) + " needs a value");

    const auto value = arguments[index + 1].text;
    arguments.arguments.removeRange (index, 2);
    return value;
}

juce::StringArray CommandArguments::takeRepeatedOption (juce::StringRef option)
{
    juce::StringArray values;

    // Ends because each value found is removed with its option; the values keep their order on the
    // command line.
    while (const auto value = takeOption (option))
        values.add (*value);

    return values;
}

bool CommandArguments::takeFlag (juce::StringRef option)
{
    const int index = arguments.indexOfOption (option);

    // Checked before the removal, which would drop the value along with the flag.
    if (index >= 0 && arguments[index].text.containsChar ('='))
        fail ("the option " + juce::String (option) + " takes no value");

    return arguments.removeOptionIfFound (option);
}

void CommandArguments::refuseLeftovers() const
{
    if (arguments.size() == 0)
        return;

    const auto& first = arguments[0];
    fail (first.isOption() ? "unknown option " + first.text : "one argument too many: " + first.text);
}

juce::File CommandArguments::resolve (const juce::String& path)
{
    // An absolute path is kept as it is.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::unique_ptr<HostedPlugin> CommandArguments::loadBundle (const juce::String& path)
{
    juce::String error;
    auto plugin = HostedPlugin::load (resolve (path), error);

    if (plugin == nullptr)
        fail (error);

    return plugin;
}

void CommandArguments::setParameter (juce::AudioPluginInstance& instance, const juce::String& setting)
{
    const auto& parameters = instance.getParameters();

    if (! setting.containsChar ('='))
        fail ("--set takes INDEX=VALUE, not \"" + setting + "\"");

    // As info numbers them: the stand-ins for MIDI controllers are not the plug-in's.
    const auto numListed = parameters.size() - PluginReport::countMidiControllerStandIns (instance);
    // The maximum is at least 1 to keep the range valid. With no parameters, "1=0.5" passes here
    // and fails at the check of numListed below.
    const auto index = parseInteger (setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                     "the parameter index of --set", 1, std::max (1, numListed));
    // Splits at the first equals sign only, so "3=a=b" gives parameter 3 the text "a=b".
    const auto text = setting.fromFirstOccurrenceOf ("=", false, false);

    if (index > numListed)
        fail ("--set " + setting + ": the plug-in has no parameter");

    auto* parameter = parameters[index - 1];
    const auto value = parameter->getValueForText (text);

    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (! (value >= 0.0f && value <= 1.0f))
        fail ("--set " + setting + ": parameter " + juce::String (index) + " ("
                  + parameter->getName (128) + ") doesn't take \"" + text + "\"");

    parameter->setValue (value);
}

int CommandArguments::parseInteger (const juce::String& text, const juce::String& what, int minimum, int maximum)
{
    // Nine digits at most, up to 999999999, always fit an int, so getIntValue can't overflow.
    // Signs, spaces and empty text are refused.
    const bool isNumber = text.isNotEmpty() && text.containsOnly ("0123456789") && text.length() <= 9;

    if (! isNumber || text.getIntValue() < minimum || text.getIntValue() > maximum)
        fail (what + " must be a whole number from " + juce::String (minimum) + " to " + juce::String (maximum)
                  + ", not \"" + text + "\"");

    return text.getIntValue();
}

double CommandArguments::parsePositiveNumber (const juce::String& text, const juce::String& what)
{
    auto rest = text.getCharPointer();
    const auto value = juce::CharacterFunctions::readDoubleValue (rest);

    // Reading moves rest past the number, so "12x" leaves "x" and is refused; "1e999" is refused
    // as not finite.
    if (text.isEmpty() || ! rest.isEmpty() || ! std::isfinite (value) || value <= 0.0)
        fail (what + " must be a number above 0, not \"" + text + "\"");

    return value;
}
