/*
 * Builds the list of warnings in the constructor from two sources: the console messages of a load,
 * searched for failed connections, and the patch file's text, whose object names are compared with
 * a table of listeners. A listener is reported only when the configuration file does not clearly
 * switch its option on. Both searches add to the same list, the console's findings first. The
 * static readSwitch() needs no PatchLint object, and the render command uses it too.
 */
#include "PatchLint.h"

namespace
{
    // What the patch listens for, and the configuration line that sends it.
    struct Listener
    {
        const char* option;
        const char* outcome;
        std::initializer_list<const char*> objects;
    };

    const Listener listeners[] =
    {
        { "playhead", "gets nothing", { "r playhead", "receive playhead" } },
        { "midiin",   "gets nothing", { "notein", "ctlin", "bendin", "pgmin", "touchin", "polytouchin",
                        "midiin", "sysexin", "midirealtimein" } },
        { "midiout",  "sends nothing to the host", { "noteout", "ctlout", "bendout", "pgmout", "touchout", "polytouchout", "midiout" } }
    };

    // "#X obj 10 20 r playhead" gives "r playhead", "#X obj 10 20 notein 1" gives "notein".
    juce::String objectName (const juce::String& record)
    {
        auto words = juce::StringArray::fromTokens (record, " \n\t", {});
        words.removeEmptyStrings();

        // The name is the fifth word, after the two coordinates. Other kinds of record, and an
        // object box without text (four words), give an empty string.
        if (words.size() < 5 || words[0] != "#X" || words[1] != "obj")
            return {};

        // A comma can follow the name directly: "#X obj 10 20 notein, f 12" has "notein," as its
        // fifth word and gives "notein".
        const auto name = words[4].upToFirstOccurrenceOf (",", false, false);
        const bool isReceive = name == "r" || name == "receive";
        return isReceive && words.size() > 5 ? name + " " + words[5] : name;
    }
}

PatchLint::PatchLint (const PluginBundle& bundle, const std::vector<ConsoleMessage>& console)
{
    findFailedConnections (console);
    findUnheardObjects (bundle);
}

void PatchLint::findFailedConnections (const std::vector<ConsoleMessage>& console)
{
    // Each failure once, however often the patch is opened.
    for (const auto& message : console)
        if (message.text.endsWith ("connection failed"))
            warnings.addIfNotAlreadyThere ("a connection failed while the patch loaded: " + message.text);
}

void PatchLint::findUnheardObjects (const PluginBundle& bundle)
{
    const auto objects = readObjects (bundle.getPatchFile());
    juce::StringArray configuration;
    bundle.getConfigurationFile().readLines (configuration);

    for (const auto& listener : listeners)
    {
        // An option that is missing or can't be read counts as off, so its listeners are reported.
        if (readSwitch (configuration, listener.option).value_or (false))
            continue;

        for (const auto* object : listener.objects)
            if (objects.contains (object))
                warnings.add (juce::String ("[") + object + "] " + listener.outcome + " without the line \""
                                + listener.option + " 1\" in " + bundle.getConfigurationFile().getFileName());
    }
}

// Escaped semicolons are masked before the split, or one inside a message would cut its record in
// two. Records that are no objects leave one empty name in the list, which matches no listener. A
// patch that can't be read gives no names.
juce::StringArray PatchLint::readObjects (const juce::File& patch)
{
    // Records end with a semicolon that is not escaped.
    auto records = juce::StringArray::fromTokens (patch.loadFileAsString().replace ("\\;", "\\:"), ";", {});
    juce::StringArray names;

    for (const auto& record : records)
        names.addIfNotAlreadyThere (objectName (record));

    return names;
}

std::optional<bool> PatchLint::readSwitch (const juce::StringArray& configurationLines, const juce::String& option)
{
    for (const auto& line : configurationLines)
    {
        const auto trimmed = line.trimStart();

        if (trimmed.upToFirstOccurrenceOf (" ", false, false) != option)
            continue;

        const auto value = trimmed.fromFirstOccurrenceOf (" ", false, false).trim().trimCharactersAtEnd ("; ");
        // getIntValue() gives 0 for text that is no number, so without this check "maybe" would
        // read as false.
        const bool isNumber = juce::CharacterFunctions::isDigit (value[0]);

        if ((isNumber && value.getIntValue() == 1) || value.equalsIgnoreCase ("true"))
            return true;

        if ((isNumber && value.getIntValue() == 0) || value.equalsIgnoreCase ("false"))
            return false;

        // The first line with the option decides, even when its value can't be read; later ones
        // are not looked at.
        return {};
    }

    return {};
}
