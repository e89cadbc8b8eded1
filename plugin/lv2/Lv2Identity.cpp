/*
 * Works out the URIs an LV2 host knows the plug-in and its parameters by. The plug-in's URI is
 * looked up in the bundle's manifest and, failing that, made from the environment's code and name.
 * Parameter URIs are built on that URI, so a different plug-in URI changes them too.
 */
#include "Lv2Identity.h"

#include "configuration/TarvelinEnvironment.h"

#include <set>

namespace tarvelin
{

namespace
{
    // What a URI may hold unescaped (RFC 3986's unreserved characters).
    bool isUnreserved (unsigned char c)
    {
        return std::isalnum (c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
    }

    std::string symbolise (const juce::String& name)
    {
        std::string symbol;

        for (const char c : name.toStdString())
            symbol += std::isalnum ((unsigned char) c) != 0 || c == '_' ? c : '_';

        return symbol;
    }
}

std::string Lv2Identity::percentEncode (const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string encoded;

    for (const char c : text)
    {
        // Unsigned, as a negative char is undefined for isalnum and would index before the digits.
        // A space, 0x20, gives "%20".
        const auto byte = (unsigned char) c;

        if (isUnreserved (byte))
            encoded += c;
        else
            encoded += { '%', hex[byte >> 4], hex[byte & 15] };
    }

    return encoded;
}

std::string Lv2Identity::makeDefaultUri (const TarvelinEnvironment& environment)
{
    const auto code = (uint32_t) environment.code;
    // High byte first: 0x41422043 gives "AB C", which is encoded as "AB%20C".
    const std::string characters { (char) (code >> 24), (char) (code >> 16), (char) (code >> 8), (char) code };
    return "urn:tarvelin:" + percentEncode (characters) + ":" + percentEncode (environment.name);
}

juce::File Lv2Identity::getManifestFile (const TarvelinEnvironment& environment)
{
    return juce::File (environment.pluginDirectory).getChildFile ("manifest.ttl");
}

// The manifest names the plug-in first, on a line "<URI>" followed by "a lv2:Plugin".
std::string Lv2Identity::findPluginUri (const TarvelinEnvironment& environment)
{
    juce::StringArray lines;
    getManifestFile (environment).readLines (lines);

    // Stops one line short, as a line is judged together with the next. A manifest that can't be
    // read leaves no lines, so the default URI is returned.
    for (int i = 0; i + 1 < lines.size(); ++i)
    {
        const auto line = lines[i].trim();

        if (line.startsWith ("<") && line.endsWith (">") && lines[i + 1].trim().startsWith ("a lv2:Plugin"))
            return line.substring (1, line.length() - 1).toStdString();
    }

    return makeDefaultUri (environment);
}

std::vector<std::string> Lv2Identity::makeParameterUris (const std::string& pluginUri,
                                                         const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<std::string> uris;
    // Taken from the start, as getStateKey and getProgramKey use these names: a first parameter
    // called "state" becomes "state_1".
    std::set<std::string> taken { "state", "program" };

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto symbol = symbolise (parameters[i]->getName (1024));

        // The number is the parameter's position from 1: two parameters called "Gain" become
        // "Gain" and "Gain_2".
        if (symbol.empty() || taken.count (symbol) > 0)
            symbol += "_" + std::to_string (i + 1);

        taken.insert (symbol);
        uris.push_back (pluginUri + "#" + symbol);
    }

    return uris;
}

} // namespace tarvelin
