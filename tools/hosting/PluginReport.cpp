/*
 * Builds a JSON-ready report from a loaded plug-in and turns such a report into text. describe
 * gathers single values and arrays of objects under fixed keys; toText and its add functions look
 * up those same keys and never touch the plug-in, so a report can be printed without it. A key
 * renamed on one side has to be renamed on the other: the add functions dereference getArray,
 * which gives a null pointer for a missing key. Indices of parameters and programs count from 1.
 */
#include "PluginReport.h"

namespace
{
    // Bounds the search in findMainBusLayouts: with 8 counts for each direction it asks about 8 *
    // 8 = 64 layouts at most.
    constexpr int maximumMainBusChannels = 8;
    constexpr int maximumTextLength = 128;  // what VST3 hosts ask for

    // Keeps the properties in the order given, which is also their order in the JSON. A name given
    // twice would keep the later value.
    juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::DynamicObject::Ptr object (new juce::DynamicObject());

        for (const auto& [name, value] : properties)
            object->setProperty (name, value);

        // The var takes a reference of its own before the local pointer lets go, so the object
        // outlives this function.
        return object.get();
    }

    juce::String yesNo (const juce::var& flag)
    {
        return (bool) flag ? "yes" : "no";
    }

    // The value starts after 14 characters: two spaces and the heading filled to 12. A longer
    // heading isn't cut but pushes its value to the right.
    juce::String line (const juce::String& heading, const juce::String& value)
    {
        return "  " + heading.paddedRight (' ', 12) + value + "\n";
    }

    // Changes the first bus alone, the main one; 1 becomes mono and 2 stereo. Without a bus the
    // array is empty and nothing happens, which is how the candidate 0 of getMainBusCandidates
    // passes through.
    void setMainBus (juce::Array<juce::AudioChannelSet>& buses, int numChannels)
    {
        if (! buses.isEmpty())
            buses.getReference (0) = numChannels == 0 ? juce::AudioChannelSet::disabled()
                                                      : juce::AudioChannelSet::canonicalChannelSet (numChannels);
    }

    // A host may always switch a bus off, so only channel counts are asked; 0 when there is no bus.
    std::vector<int> getMainBusCandidates (const juce::AudioPluginInstance& instance, bool isInput)
    {
        // One entry rather than none: with an empty list the nested loops of findMainBusLayouts
        // would never ask about the other direction, and an instrument without inputs would seem
        // to accept nothing.
        if (instance.getBusCount (isInput) == 0)
            return { 0 };

        std::vector<int> counts;

        for (int n = 1; n <= maximumMainBusChannels; ++n)
            counts.push_back (n);

        return counts;
    }

    /*  JUCE's VST3 wrapper stands for each MIDI controller of each channel with a
        parameter of its own ("MIDI CC 0|7", not automatable), since VST3 has no
        controller events: 2080 entries that say nothing about the plug-in.
    */
    bool isMidiControllerStandIn (const juce::AudioProcessorParameter& parameter)
    {
        const auto name = parameter.getName (maximumTextLength);
        // For "MIDI CC 0|7" this leaves "0|7", whose two sides of the bar, "0" and "7", may hold
        // digits only. An automatable parameter with such a name still counts as the plug-in's
        // own.
        const auto numbers = name.fromFirstOccurrenceOf ("MIDI CC ", false, false);

        return ! parameter.isAutomatable() && name.startsWith ("MIDI CC ")
                && numbers.upToFirstOccurrenceOf ("|", false, false).containsOnly ("0123456789")
                && numbers.fromFirstOccurrenceOf ("|", false, false).containsOnly ("0123456789");
    }
}

//==============================================================================
juce::var PluginReport::describe (const HostedPlugin& plugin)
{
    auto& instance = plugin.getInstance();
    const auto& description = plugin.getDescription();

    // currentProgram is void when the module lists no programs. Otherwise it counts from 1 like
    // the index in describePrograms, and a negative current program is taken as the first: -1
    // gives max(0, -1) + 1 = 1, and 2 gives 3.
    return makeObject ({
        { "name",              instance.getName() },
        { "bundle",            plugin.getBundle().getFolder().getFullPathName() },
        { "module",            plugin.getBundle().getModuleFile().getFullPathName() },
        { "vendor",            description.manufacturerName },
        { "version",           description.version },
        { "category",          description.category },
        { "isInstrument",      description.isInstrument },
        { "classes",           describeClasses (plugin) },
        { "controllerClassId", plugin.getControllerClassId() },
        { "inputBuses",        describeBuses (instance, true) },
        { "outputBuses",       describeBuses (instance, false) },
        { "mainBusLayouts",    describeMainBusLayouts (instance) },
        { "latency",           plugin.readModuleLatency() },
        { "sampleRate",        instance.getSampleRate() },
        { "blockSize",         instance.getBlockSize() },
        { "tailSeconds",       instance.getTailLengthSeconds() },
        { "acceptsMidi",       instance.acceptsMidi() },
        { "producesMidi",      instance.producesMidi() },
        { "isMidiEffect",      instance.isMidiEffect() },
        { "parameters",        describeParameters (instance) },
        { "midiControllerParameters", countMidiControllerStandIns (instance) },
        { "programs",          describePrograms (plugin) },
        { "currentProgram",    plugin.readProgramNames().isEmpty() ? juce::var() : juce::var (juce::jmax (0, instance.getCurrentProgram()) + 1) },
        { "console",           describeConsole (plugin) },
    });
}

// An empty list still becomes an array var, not a void one, which addClassesText relies on when it
// dereferences getArray; the other describe functions that return lists do the same.
juce::var PluginReport::describeClasses (const HostedPlugin& plugin)
{
    juce::Array<juce::var> classes;

    for (const auto& factoryClass : plugin.readFactoryClasses())
        classes.add (makeObject ({ { "category", factoryClass.category },
                                   { "name",     factoryClass.name },
                                   { "classId",  factoryClass.classId } }));

    return classes;
}

juce::var PluginReport::describeBuses (const juce::AudioPluginInstance& instance, bool isInput)
{
    juce::Array<juce::var> buses;

    for (int i = 0; i < instance.getBusCount (isInput); ++i)
    {
        const auto* bus = instance.getBus (isInput, i);
        // The current layout of a disabled bus has no channels, so the last enabled one is asked:
        // a stereo bus that is switched off is reported with 2 channels and enabled false.
        const auto layout = bus->getLastEnabledLayout();

        buses.add (makeObject ({ { "name",     bus->getName() },
                                 { "channels", layout.size() },
                                 { "layout",   layout.getDescription() },
                                 { "enabled",  bus->isEnabled() } }));
    }

    return buses;
}

// Tries every pair of candidate counts and keeps those the instance says it supports, ordered by
// inputs and then by outputs. A plug-in without input bus that takes mono or stereo output gives
// (0, 1) and (0, 2).
std::vector<std::pair<int, int>> PluginReport::findMainBusLayouts (juce::AudioPluginInstance& instance)
{
    std::vector<std::pair<int, int>> accepted;

    for (const auto inputs : getMainBusCandidates (instance, true))
    {
        for (const auto outputs : getMainBusCandidates (instance, false))
        {
            // Starts each time from the instance's own layout, so the buses beyond the main ones
            // keep theirs and a refused pair leaves no trace in the next one.
            auto layout = instance.getBusesLayout();
            setMainBus (layout.inputBuses, inputs);
            setMainBus (layout.outputBuses, outputs);

            if (instance.checkBusesLayoutSupported (layout))
                accepted.emplace_back (inputs, outputs);
        }
    }

    return accepted;
}

juce::var PluginReport::describeMainBusLayouts (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::var> layouts;

    for (const auto& [inputs, outputs] : findMainBusLayouts (instance))
        layouts.add (makeObject ({ { "inputs", inputs }, { "outputs", outputs } }));

    return layouts;
}

juce::var PluginReport::describeParameters (const juce::AudioPluginInstance& instance)
{
    juce::Array<juce::var> parameters;

    for (const auto* parameter : instance.getParameters())
    {
        if (isMidiControllerStandIn (*parameter))
            continue;

        parameters.add (makeObject ({
            { "index",       parameter->getParameterIndex() + 1 },
            { "name",        parameter->getName (maximumTextLength) },
            { "label",       parameter->getLabel() },
            { "value",       parameter->getValue() },
            { "text",        parameter->getCurrentValueAsText() },
            { "default",     parameter->getDefaultValue() },
            { "defaultText", parameter->getText (parameter->getDefaultValue(), maximumTextLength) },
            { "steps",       parameter->isDiscrete() ? parameter->getNumSteps() : 0 },
            { "bypass",      parameter == instance.getBypassParameter() },
        }));
    }

    return parameters;
}

// Uses the same test that describeParameters skips by, so the listed and the counted parameters
// together are all the instance has.
int PluginReport::countMidiControllerStandIns (const juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();
    return (int) std::count_if (parameters.begin(), parameters.end(),
                                [] (const auto* parameter) { return isMidiControllerStandIn (*parameter); });
}

// From the module's program list: JUCE's host lists programs only when there are several.
juce::var PluginReport::describePrograms (const HostedPlugin& plugin)
{
    juce::Array<juce::var> programs;
    const auto names = plugin.readProgramNames();

    for (int i = 0; i < names.size(); ++i)
        programs.add (makeObject ({ { "index", i + 1 }, { "name", names[i] } }));

    return programs;
}

juce::var PluginReport::describeConsole (const HostedPlugin& plugin)
{
    juce::Array<juce::var> messages;

    for (const auto& message : plugin.readConsole())
        messages.add (makeObject ({ { "level", message.levelName }, { "text", message.text } }));

    return messages;
}

//==============================================================================
juce::String PluginReport::toText (const juce::var& report)
{
    juce::String text;
    text << report["name"].toString() << "\n"
         << line ("bundle", report["bundle"])
         << line ("module", report["module"])
         << line ("vendor", report["vendor"])
         << line ("version", report["version"])
         << line ("category", report["category"])
         << line ("instrument", yesNo (report["isInstrument"]));

    // Each add function appends its section at the end of text, so the order of the calls is the
    // order of the sections.
    addClassesText (text, report);
    addBusesText (text, report);

    text << line ("latency", report["latency"].toString() + " samples (prepared at " + juce::String ((int) report["sampleRate"])
                                 + " Hz, blocks of " + report["blockSize"].toString() + ")")
         << line ("tail", report["tailSeconds"].toString() + " s")
         << line ("MIDI", "accepts " + yesNo (report["acceptsMidi"]) + ", produces " + yesNo (report["producesMidi"])
                              + ", MIDI effect " + yesNo (report["isMidiEffect"]));

    addParametersText (text, report);
    addProgramsText (text, report);
    addConsoleText (text, report);
    return text;
}

void PluginReport::addClassesText (juce::String& text, const juce::var& report)
{
    text << "Classes\n";

    for (const auto& factoryClass : *report["classes"].getArray())
        text << "  " << factoryClass["classId"].toString() << "  " << factoryClass["category"].toString()
             << ": " << factoryClass["name"].toString() << "\n";

    // This ID isn't looked up among the classes above: it is printed even when none of them has
    // it.
    text << "  " << report["controllerClassId"].toString() << "  controller named by the component\n";
}

void PluginReport::addBusesText (juce::String& text, const juce::var& report)
{
    text << "Buses\n";

    for (const auto* direction : { "input", "output" })
    {
        // The key is put together from the direction, "input" + "Buses" = "inputBuses", so a
        // search for the whole key doesn't lead here.
        for (const auto& bus : *report[juce::Identifier (juce::String (direction) + "Buses")].getArray())
            text << "  " << juce::String (direction).paddedRight (' ', 7) << bus["name"].toString().paddedRight (' ', 10)
                 << bus["layout"].toString() << ", " << bus["channels"].toString() << " channels, "
                 << ((bool) bus["enabled"] ? "enabled" : "disabled") << "\n";
    }

    juce::StringArray layouts;

    for (const auto& layout : *report["mainBusLayouts"].getArray())
        layouts.add (layout["inputs"].toString() + " in / " + layout["outputs"].toString() + " out");

    text << line ("main bus", "accepts " + (layouts.isEmpty() ? juce::String ("nothing") : layouts.joinIntoString (", ")));
}

void PluginReport::addParametersText (juce::String& text, const juce::var& report)
{
    text << "Parameters\n";

    for (const auto& parameter : *report["parameters"].getArray())
    {
        const int steps = parameter["steps"];
        const auto label = parameter["label"].toString();

        // A parameter with index 1, name Gain, label dB and a default of 0.5 that reads 0.0 gives
        // "1  Gain [dB]: ", its current text, ", default 0.0 (0.5)" and the steps. The number in
        // brackets is the normalised default.
        text << "  " << parameter["index"].toString().paddedLeft (' ', 3) << "  " << parameter["name"].toString()
             << (label.isEmpty() ? juce::String() : " [" + label + "]")
             << ": " << parameter["text"].toString()
             << ", default " << parameter["defaultText"].toString() << " (" << juce::String ((float) parameter["default"]) << ")"
             << ", " << (steps > 0 ? juce::String (steps) + " steps" : juce::String ("continuous"))
             << ((bool) parameter["bypass"] ? ", bypass" : "") << "\n";
    }

    if (const int standIns = report["midiControllerParameters"]; standIns > 0)
        text << "  and " << standIns << " parameters standing for MIDI controllers (\"MIDI CC channel|controller\")\n";
}

void PluginReport::addProgramsText (juce::String& text, const juce::var& report)
{
    text << "Programs\n";

    if (report["programs"].size() == 0)
        text << "  none\n";

    // The mark depends on both numbers counting from 1. Without programs currentProgram is void,
    // but then the loop has nothing to compare it with.
    for (const auto& program : *report["programs"].getArray())
        text << "  " << program["index"].toString().paddedLeft (' ', 3) << "  " << program["name"].toString()
             << (program["index"] == report["currentProgram"] ? " (current)" : "") << "\n";
}

void PluginReport::addConsoleText (juce::String& text, const juce::var& report)
{
    text << "Console\n";

    for (const auto& message : *report["console"].getArray())
        text << "  " << message["level"].toString().paddedRight (' ', 8) << message["text"].toString() << "\n";
}
