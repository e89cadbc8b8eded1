#pragma once

#include <HostedPlugin.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/*  The arguments of one command of the tool, taken one by one: words in order,
    options as "--name value" or "--name=value". Whatever is left once the
    command has taken what it knows is refused. Every refusal ends the tool
    with a usage error.
*/
class CommandArguments
{
public:
    static constexpr int usageError = 2;

    /** The arguments after the command's own word. */
    explicit CommandArguments (const juce::ArgumentList& arguments);

    /** Ends the tool with the message and the usage error status. */
    [[noreturn]] static void fail (const juce::String& message);

    /** The next word that is not an option; fails, naming what was expected, when there is none. */
    juce::String takeWord (const juce::String& whatIsExpected);

    /** The value of an option, or nothing when the option is absent; fails when it has no value. */
    std::optional<juce::String> takeOption (juce::StringRef option);

    /** Every value of an option that may be given several times, in order. */
    juce::StringArray takeRepeatedOption (juce::StringRef option);

    /** Whether a flag without value is there. */
    bool takeFlag (juce::StringRef option);

    /** Fails when something was not taken: an unknown option or a word too many. */
    void refuseLeftovers() const;

    /** A path given on the command line, taken from the current folder. */
    static juce::File resolve (const juce::String& path);

    /** Loads the plug-in of a bundle folder or fails saying why. */
    static std::unique_ptr<HostedPlugin> loadBundle (const juce::String& path);

    /** Sets a parameter from an INDEX=VALUE setting of --set: INDEX from 1, as
        info lists them, VALUE read by the plug-in as a text of that parameter.
        Fails when the setting doesn't fit the plug-in.
    */
    static void setParameter (juce::AudioPluginInstance& instance, const juce::String& setting);

    static int parseInteger (const juce::String& text, const juce::String& what, int minimum, int maximum);
    static double parsePositiveNumber (const juce::String& text, const juce::String& what);

private:
    juce::ArgumentList arguments;

    JUCE_LEAK_DETECTOR (CommandArguments)
};
