/*
 * Forwards the two calls behind the JucePlugin macros to TarvelinEnvironment's static getters.
 */
#include "TarvelinEnvironment.h"

const char* getTarvelinPluginName()
{
    return TarvelinEnvironment::getPluginNameChars();
}

int getTarvelinPluginCode()
{
    return TarvelinEnvironment::getPluginCode();
}
