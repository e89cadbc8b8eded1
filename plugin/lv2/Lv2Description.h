#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

class TarvelinEnvironment;
class TarvelinAudioProcessor;

namespace tarvelin
{

/*  The Turtle files that tell LV2 hosts what a plug-in is, written into its
    bundle beside the module: manifest.ttl (the plug-in, its module and its
    presets) and NAME.ttl (its ports, its parameters as patch:writable
    properties in their own units, its programs as presets). They describe
    the configuration as it is when they are written: the bundle is made
    again when the configuration changes.
*/
class Lv2Description
{
public:
    static juce::Result write (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor, const std::string& uri);

private:
    static std::string describeManifest (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor,
                                         const std::string& uri);
    static std::string describePlugin (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor,
                                       const std::string& uri);
    static std::string describeParameter (const juce::AudioProcessorParameter& parameter, const std::string& propertyUri);
    static std::string describePorts (const TarvelinEnvironment& environment, TarvelinAudioProcessor& processor);
    static std::string describeEditor (const TarvelinEnvironment& environment, const std::string& uri);
    static std::string describePresets (TarvelinAudioProcessor& processor, const std::string& uri);
    static std::string quote (const juce::String& text);
    static std::string number (double value);
};

} // namespace tarvelin
