#pragma once

/*  Included first by every JUCE translation unit of the plug-in, the VST3
    wrapper's among them: the plug-in's name and code are those of the module
    file and of the configuration beside it, known only when the module loads.
*/
#ifdef __cplusplus

const char* getTarvelinPluginName();
int getTarvelinPluginCode();

#undef JucePlugin_Name
#define JucePlugin_Name getTarvelinPluginName()

#undef JucePlugin_PluginCode
#define JucePlugin_PluginCode getTarvelinPluginCode()

#endif
