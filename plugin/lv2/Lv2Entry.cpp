// The module's LV2 entry points: one plug-in, the one the module's file name
// and the configuration beside it make, under the URI of its bundle's manifest.

#include "Lv2Description.h"
#include "Lv2Identity.h"
#include "Lv2Plugin.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

namespace
{
    using tarvelin::Lv2Plugin;

    Lv2Plugin& pluginOf (LV2_Handle handle)  { return *static_cast<Lv2Plugin*> (handle); }

    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
    {
        return Lv2Plugin::create (sampleRate, features).release();
    }

    void connectPort (LV2_Handle handle, uint32_t port, void* data)  { pluginOf (handle).connectPort (port, data); }
    void activate (LV2_Handle handle)                                 { pluginOf (handle).activate(); }
    void run (LV2_Handle handle, uint32_t numSamples)                 { pluginOf (handle).run (numSamples); }
    void deactivate (LV2_Handle handle)                               { pluginOf (handle).deactivate(); }
    void cleanup (LV2_Handle handle)                                  { delete &pluginOf (handle); }

    LV2_State_Status save (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t, const LV2_Feature* const*)
    {
        return pluginOf (handle).save (store, state);
    }

    LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                              const LV2_Feature* const*)
    {
        return pluginOf (handle).restore (retrieve, state);
    }

    const void* extensionData (const char* uri)
    {
        static const LV2_State_Interface state { save, restore };
        return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
    }

    const std::string& getPluginUri()
    {
        static const auto uri = tarvelin::Lv2Identity::findPluginUri (TarvelinEnvironment::getModuleEnvironment());
        return uri;
    }
}

extern "C"
{

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descriptor { getPluginUri().c_str(), instantiate, connectPort, activate, run, deactivate,
                                             cleanup, extensionData };
    return index == 0 ? &descriptor : nullptr;
}

/*  For the tool that makes the bundle: writes the description of the plug-in
    this copy of the module is, under the given URI (empty: the default one).
    Returns nullptr, or what went wrong.
*/
LV2_SYMBOL_EXPORT const char* tarvelinWriteLv2Description (const char* uri)
{
    static std::string failure;
    const auto& environment = TarvelinEnvironment::getModuleEnvironment();
    TarvelinAudioProcessor processor (environment);
    const std::string chosen = uri != nullptr && *uri != 0 ? uri : tarvelin::Lv2Identity::makeDefaultUri (environment);
    const auto result = tarvelin::Lv2Description::write (environment, processor, chosen);
    failure = result.getErrorMessage().toStdString();
    return result.wasOk() ? nullptr : failure.c_str();
}

}
