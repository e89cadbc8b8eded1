/*
 * Turns a processor's parameters, channel counts and programs into Turtle text and stores it as
 * two files in the plug-in's directory. Each text is put together as one string before its file is
 * replaced, and nothing is kept between calls. The helpers return fragments: some end their own
 * statement, while the port list leaves its closing dot to the caller, so separators must be
 * changed on both sides together. The two files name the same plug-in and presets by URI, so they
 * have to be made from one URI and one processor.
 */
#include "Lv2Description.h"

#include "ConfigurationFingerprint.h"
#include "Lv2Identity.h"
#include "Lv2Ports.h"
#include "configuration/TarvelinEnvironment.h"
#include "host/TarvelinAudioProcessor.h"

#include <sstream>

namespace tarvelin
{

namespace
{
    // Opens both files, since Turtle prefixes hold only within the document that declares them. A
    // new vocabulary used in a fragment below needs its line here, or the file won't parse.
    constexpr auto prefixes =
        "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
        "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
        "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
        "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
        "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
        "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
        "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
        "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
        "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

    // The name as a relative reference between angle brackets, where a space, for one, isn't
    // allowed. The file on disk keeps the plain name, as write() makes it.
    std::string getPluginFileName (const TarvelinEnvironment& environment)
    {
        return Lv2Identity::percentEncode (environment.name) + ".ttl";
    }

    // The index counts through the plug-in's whole port list, the channel only within its
    // direction. Names count from 1: input channel 0 becomes "in_1" and "In 1". Symbols must be
    // unique within the plug-in and usable as C identifiers, and hosts may save by them, so
    // changing the pattern can break stored sessions.
    std::string describeAudioPort (uint32_t index, bool input, uint32_t channel)
    {
        const auto number = std::to_string (channel + 1);
        return "    [\n        a lv2:AudioPort , " + std::string (input ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n"
               "        lv2:index " + std::to_string (index) + " ;\n"
               "        lv2:symbol \"" + (input ? "in_" : "out_") + number + "\" ;\n"
               "        lv2:name \"" + (input ? "In " : "Out ") + number + "\" ;\n    ]";
    }

    // The input also takes time:Position, which is how an LV2 host sends transport and tempo. MIDI
    // is announced for the direction the caller asks about, so a host can tell whether to route
    // notes there.
    std::string describeAtomPort (uint32_t index, bool input, bool midi)
    {
        return "    [\n        a atom:AtomPort , " + std::string (input ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n"
               "        atom:bufferType atom:Sequence ;\n"
               "        atom:supports patch:Message" + (input ? " , time:Position" : "") + (midi ? " , midi:MidiEvent" : "") + " ;\n"
               "        lv2:designation lv2:control ;\n"
               "        lv2:index " + std::to_string (index) + " ;\n"
               "        lv2:symbol \"" + (input ? "control" : "notify") + "\" ;\n"
               "        lv2:name \"" + (input ? "Control" : "Notify") + "\" ;\n    ]";
    }

    // An output the host reads after running the plug-in, in sample frames. The designation is
    // what identifies it as latency, not the symbol or the name.
    std::string describeLatencyPort (uint32_t index)
    {
        return "    [\n        a lv2:ControlPort , lv2:OutputPort ;\n"
               "        lv2:designation lv2:latency ;\n"
               "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
               "        lv2:index " + std::to_string (index) + " ;\n"
               "        lv2:symbol \"latency\" ;\n"
               "        lv2:name \"Latency\" ;\n    ]";
    }
}

// The processor should be the one built from this environment: the manifest decides on presets by
// the environment passed in, describePresets() by the processor's own.
juce::Result Lv2Description::write (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor, const std::string& uri)
{
    const juce::File folder (environment.pluginDirectory);
    const auto manifest = folder.getChildFile ("manifest.ttl");
    const auto plugin = folder.getChildFile (environment.name + ".ttl");

    // The second file isn't tried when the first fails.
    if (! manifest.replaceWithText (describeManifest (environment, processor, uri))
        || ! plugin.replaceWithText (describePlugin (environment, processor, uri)))
        return juce::Result::fail ("can't write the LV2 description in " + folder.getFullPathName());

    return juce::Result::ok();
}

// The plug-in comes first, on lines of their own: the module finds its URI there.
std::string Lv2Description::describeManifest (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor,
                                              const std::string& uri)
{
    // Both the plug-in and its presets point to the same file, which hosts read for the details
    // the manifest leaves out.
    const auto seeAlso = "<" + getPluginFileName (environment) + ">";
    // To a Turtle parser this first line is a comment. readFromManifest() looks for it at the
    // start of a line and takes the rest up to the line's end, so the newline after the
    // fingerprint is needed.
    std::string text = ConfigurationFingerprint::manifestLineStart
                       + ConfigurationFingerprint::of (juce::File (environment.configurationFile)) + "\n"
                       + std::string (prefixes)
                       + "<" + uri + ">\n"
                       + "    a lv2:Plugin ;\n"
                       + "    lv2:binary <" + Lv2Identity::percentEncode (environment.name) + ".so> ;\n"
                       + "    rdfs:seeAlso " + seeAlso + " .\n";

    // Hosts discover presets through the manifest. The URIs count from 1, as in describePresets();
    // if the two counted differently, the manifest would point to presets the other file doesn't
    // describe.
    if (environment.programsNamed)
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            text += "\n<" + Lv2Identity::getPresetUri (uri, i + 1) + ">\n    a pset:Preset ;\n    lv2:appliesTo <" + uri
                    + "> ;\n    rdfs:seeAlso " + seeAlso + " .\n";

    return text;
}

std::string Lv2Description::describePlugin (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor,
                                            const std::string& uri)
{
    const auto& parameters = processor.getParameters();
    // Made from the same list, so that propertyUris[i] belongs to parameters[i] in the loop below.
    const auto propertyUris = Lv2Identity::makeParameterUris (uri, parameters);
    std::string text = prefixes;

    for (int i = 0; i < parameters.size(); ++i)
        text += describeParameter (*parameters[i], propertyUris[(size_t) i]);

    text += "<" + uri + ">\n    a lv2:Plugin" + (environment.kind == TarvelinModuleKind::instrument ? " , lv2:InstrumentPlugin" : "") + " ;\n"
            "    doap:name " + quote (environment.name) + " ;\n"
            "    lv2:requiredFeature urid:map ;\n"
            "    lv2:optionalFeature opts:options ;\n"
            "    lv2:extensionData state:interface ;\n"
            "    ui:ui <" + Lv2Identity::getEditorUri (uri) + "> ;\n";

    // Turtle wants at least one object after a predicate, so without parameters the whole property
    // is left out.
    if (! propertyUris.empty())
    {
        text += "    patch:writable";

        // The separator goes before each URI but the first: two parameters give " <A> ,", a new
        // line, then "<B>".
        for (size_t i = 0; i < propertyUris.size(); ++i)
            text += (i == 0 ? " <" : " ,\n        <") + propertyUris[i] + ">";

        text += " ;\n";
    }

    // The dot after the ports ends the plug-in's statement. The editor and the presets are
    // subjects of their own and must come after it.
    return text + "    lv2:port\n" + describePorts (environment, processor) + " .\n" + describeEditor (environment, uri)
           + describePresets (processor, uri);
}

std::string Lv2Description::describeParameter (const juce::AudioProcessorParameter& parameter, const std::string& propertyUri)
{
    // The cast is unchecked: the processor may hold no other kind of parameter.
    const auto& tarvelinParameter = static_cast<const TarvelinAudioParameter&> (parameter);
    const auto range = tarvelinParameter.getRange();
    // Left open, without a semicolon after the maximum: each optional property below starts with
    // its own " ;", and the return closes the statement.
    std::string text = "<" + propertyUri + ">\n    a lv2:Parameter ;\n"
                       "    rdfs:label " + quote (parameter.getName (1024)) + " ;\n"
                       "    rdfs:range atom:Float ;\n"
                       "    lv2:default " + number (range.defaultValue) + " ;\n"
                       "    lv2:minimum " + number (range.minimum) + " ;\n"
                       "    lv2:maximum " + number (range.maximum);

    // units:render is a printf format, so a percent sign in the label has to be doubled: the label
    // "%" gives "%f %%", which a host prints as "50.000000 %".
    if (const auto label = parameter.getLabel(); label.isNotEmpty())
        text += " ;\n    units:unit [\n        a units:Unit ;\n        rdfs:label " + quote (label) + " ;\n        units:symbol "
                + quote (label) + " ;\n        units:render " + quote ("%f " + label.replace ("%", "%%")) + " ;\n    ]";

    // A choice's value is its position: three elements get 0.0, 1.0 and 2.0. Reordering them
    // changes what a stored value means. Steps are given only for parameters without such a list.
    if (! range.elements.isEmpty())
    {
        text += " ;\n    lv2:portProperty lv2:enumeration , lv2:integer ;\n    lv2:scalePoint";

        for (int i = 0; i < range.elements.size(); ++i)
            text += std::string (i == 0 ? " [" : " , [") + " rdfs:label " + quote (range.elements[i]) + " ; rdf:value " + number (i) + " ]";
    }
    else if (range.numberOfSteps > 1)
    {
        text += " ;\n    pprop:rangeSteps " + std::to_string (range.numberOfSteps);
    }

    // This may be the second lv2:portProperty of the same parameter; in Turtle the values add up
    // instead of replacing each other.
    if (range.logarithmic)
        text += " ;\n    lv2:portProperty pprop:logarithmic";

    return text + " .\n\n";
}

std::string Lv2Description::describePorts (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor)
{
    // The port indices come from Lv2Ports, except that the inputs are taken to start at 0, so an
    // input's channel is also its index. LV2 needs the indices to run from 0 without gaps.
    const Lv2Ports ports { (uint32_t) processor.getTotalNumInputChannels(), (uint32_t) processor.getTotalNumOutputChannels() };
    std::vector<std::string> described;

    for (uint32_t channel = 0; channel < ports.numInputs; ++channel)
        described.push_back (describeAudioPort (channel, true, channel));

    for (uint32_t channel = 0; channel < ports.numOutputs; ++channel)
        described.push_back (describeAudioPort (ports.firstOutput() + channel, false, channel));

    // MIDI in follows what the processor accepts, MIDI out what the configuration says.
    described.push_back (describeAtomPort (ports.control(), true, processor.acceptsMidi()));
    described.push_back (describeAtomPort (ports.notify(), false, environment.midiOut));
    described.push_back (describeLatencyPort (ports.latency()));

    std::string joined;

    // No separator follows the last port, since describePlugin() adds the dot there.
    for (size_t i = 0; i < described.size(); ++i)
        joined += (i == 0 ? "" : " ,\n") + described[i];

    return joined;
}

// In the module itself; it reaches its plug-in through instance access.
std::string Lv2Description::describeEditor (const TarvelinEnvironment& environment, const std::string& uri)
{
    // Instance access hands over a pointer, so the editor opens only in hosts that run it in the
    // plug-in's own process. The idle interface named here is the one editorExtensionData() in
    // Lv2Entry.cpp returns.
    return "\n<" + Lv2Identity::getEditorUri (uri) + ">\n    a ui:X11UI ;\n"
           "    lv2:binary <" + Lv2Identity::percentEncode (environment.name) + ".so> ;\n"
           "    lv2:requiredFeature ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
           "    lv2:optionalFeature ui:resize ;\n"
           "    lv2:extensionData ui:idleInterface .\n";
}

// A preset chooses its program: the state it restores holds only the program's number.
std::string Lv2Description::describePresets (TarvelinAudioProcessor& processor, const std::string& uri)
{
    if (! processor.getEnvironment().programsNamed)
        return {};

    std::string text = "\n<" + Lv2Identity::getProgramKey (uri) + ">\n    a rdf:Property ;\n    rdfs:label \"program\" ;\n"
                       "    rdfs:comment \"The program a preset chooses, from 1.\" ;\n    rdfs:range atom:Int .\n";

    // JUCE counts programs from 0, the preset's URI and state from 1: i = 0 is stored as 1. The
    // number is written bare, not through number(), so that Turtle reads an integer.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        text += "\n<" + Lv2Identity::getPresetUri (uri, i + 1) + ">\n    a pset:Preset ;\n    lv2:appliesTo <" + uri + "> ;\n"
                "    rdfs:label " + quote (processor.getProgramName (i)) + " ;\n"
                "    state:state [\n        <" + Lv2Identity::getProgramKey (uri) + "> " + std::to_string (i + 1) + " ;\n    ] .\n";

    return text;
}

// Makes a Turtle string literal. A quote or backslash gets a backslash before it, and a newline
// becomes a space, since a literal in single double quotes can't hold one. Going byte by byte is
// fine for UTF-8: the bytes of a multi-byte character never equal these ASCII ones.
std::string Lv2Description::quote (const juce::String& text)
{
    std::string quoted = "\"";

    for (const char c : text.toStdString())
    {
        if (c == '"' || c == '\\')
            quoted += '\\';

        quoted += c == '\n' ? ' ' : c;
    }

    return quoted + "\"";
}

// Turtle reads "1.0" as a decimal; plain "1" would be an integer.
std::string Lv2Description::number (double value)
{
    std::ostringstream stream;
    // Under a global locale with a decimal comma, 0.5 would come out as "0,5", and Turtle reads a
    // comma as a separator.
    stream.imbue (std::locale::classic());
    stream.precision (9);
    stream << value;
    auto text = stream.str();

    // 440 prints as "440" and becomes "440.0"; 0.5 has its point already, and 1e+10 its exponent,
    // which Turtle reads as a double.
    if (text.find_first_of (".e") == std::string::npos)
        text += ".0";

    return text;
}

} // namespace tarvelin
