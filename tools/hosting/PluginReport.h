#pragma once

#include "HostedPlugin.h"

/*  What a host learns about a plug-in: identity and class IDs, buses and the
    main-bus layouts it accepts, latency, tail, MIDI, parameters, programs and
    its console. The report is a JSON-ready value; its text form is made from
    that value.
*/
class PluginReport
{
public:
    /** Describes the plug-in as it is now; call it while the plug-in is not prepared. */
    static juce::var describe (const HostedPlugin& plugin);

    /** The report as lines of text for people. */
    static juce::String toText (const juce::var& report);

    /** The main-bus channel counts (inputs, outputs) that the plug-in accepts,
        from 1 to 8 each, or 0 for a direction without bus.
    */
    static std::vector<std::pair<int, int>> findMainBusLayouts (juce::AudioPluginInstance& instance);

    /** The parameters JUCE's VST3 hosting makes to stand for MIDI controllers,
        "MIDI CC channel|controller", which come after the plug-in's own.
    */
    static int countMidiControllerStandIns (const juce::AudioPluginInstance& instance);

private:
    static juce::var describeClasses (const HostedPlugin& plugin);
    static juce::var describeBuses (const juce::AudioPluginInstance& instance, bool isInput);
    static juce::var describeMainBusLayouts (juce::AudioPluginInstance& instance);
    static juce::var describeParameters (const juce::AudioPluginInstance& instance);
    static juce::var describePrograms (const HostedPlugin& plugin);
    static juce::var describeConsole (const HostedPlugin& plugin);

    static void addClassesText (juce::String& text, const juce::var& report);
    static void addBusesText (juce::String& text, const juce::var& report);
    static void addParametersText (juce::String& text, const juce::var& report);
    static void addProgramsText (juce::String& text, const juce::var& report);
    static void addConsoleText (juce::String& text, const juce::var& report);
};
