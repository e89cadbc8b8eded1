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

// The instrument module's own wrapper sources are compiled with this; the
// shared code is the effect's and the instrument's alike.
#ifdef TARVELIN_INSTRUMENT_MODULE
 #undef JucePlugin_IsSynth
 #define JucePlugin_IsSynth 1
 #undef JucePlugin_Vst3Category
 #define JucePlugin_Vst3Category "Instrument|Synth"
#endif

#endif
