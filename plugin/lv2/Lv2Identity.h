#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

class TarvelinEnvironment;

namespace tarvelin
{

/*  The names an LV2 host knows a plug-in and its parts by. The plug-in's URI
    is the one its bundle's manifest.ttl gives (written when the bundle was
    made, maybe chosen by its author); without one, the URI made from its
    code and name. Parameters are properties named after the plug-in's URI
    and their own names.
*/
class Lv2Identity
{
public:
    /** "urn:tarvelin:CODE:NAME", the name percent-encoded. */
    static std::string makeDefaultUri (const TarvelinEnvironment& environment);

    /** The URI in the manifest beside the module, else the default one. */
    static std::string findPluginUri (const TarvelinEnvironment& environment);

    /** The property of each parameter: the URI, "#" and the name's letters,
        digits and underscores (others made underscores), unique by the
        parameter's number when needed.
    */
    static std::vector<std::string> makeParameterUris (const std::string& pluginUri,
                                                       const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** The state's keys: the saved state, and the program a preset chooses. */
    static std::string getStateKey (const std::string& pluginUri)    { return pluginUri + "#state"; }
    static std::string getProgramKey (const std::string& pluginUri)  { return pluginUri + "#program"; }

    /** The preset that chooses the program, from 1. */
    static std::string getPresetUri (const std::string& pluginUri, int program)  { return pluginUri + "#preset" + std::to_string (program); }

    /** The editor, an X11 UI. */
    static std::string getEditorUri (const std::string& pluginUri)   { return pluginUri + "#editor"; }

    static juce::File getManifestFile (const TarvelinEnvironment& environment);

    /** The text with what a URI may not hold unescaped percent-encoded. */
    static std::string percentEncode (const std::string& text);
};

} // namespace tarvelin
