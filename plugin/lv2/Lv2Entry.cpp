// The module's LV2 entry points: one plug-in, the one the module's file name
// and the configuration beside it make, under the URI of its bundle's manifest.

#include "Lv2Description.h"
#include "Lv2Editor.h"
#include "Lv2Features.h"
#include "Lv2Identity.h"
#include "Lv2Plugin.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

namespace
{
    using tarvelin::Lv2Plugin;

    // Valid only for handles that instantiate() returned.
    Lv2Plugin& pluginOf (LV2_Handle handle)  { return *static_cast<Lv2Plugin*> (handle); }

    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
    {
        // The host owns the plug-in from here until cleanup() deletes it. A null pointer passes
        // through as a null handle, which LV2 takes as a failed instantiation.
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
        // The host keeps using the table after this call, hence static. Both functions must stay
        // in the order of the interface's fields: save, then restore.
        static const LV2_State_Interface state { save, restore };
        // Compared by text, as the host's string has its own address. Null tells the host that an
        // extension isn't supported.
        return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
    }

    const std::string& getPluginUri()
    {
        // Looked up once, on the first call. The descriptor keeps a pointer to the characters, so
        // the string has to last as long as the module is loaded.
        static const auto uri = tarvelin::Lv2Identity::findPluginUri (TarvelinEnvironment::getModuleEnvironment());
        return uri;
    }

    //==============================================================================
    // The editor reaches its plug-in through the host's instance access.
    LV2UI_Handle instantiateEditor (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function,
                                    LV2UI_Controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
    {
        // The feature's data is the handle the host got from instantiate(), so it points to an
        // Lv2Plugin.
        auto* plugin = tarvelin::findLv2Feature<Lv2Plugin> (features, LV2_INSTANCE_ACCESS_URI);

        if (plugin == nullptr)
            return nullptr;

        auto editor = tarvelin::Lv2Editor::create (plugin->getProcessor(), features);

        // Without a parent window there is no editor, and null tells the host that the UI couldn't
        // be made.
        if (editor == nullptr)
            return nullptr;

        *widget = editor->getWidget();
        // Ownership passes to the host until cleanupEditor().
        return editor.release();
    }

    void cleanupEditor (LV2UI_Handle handle)  { delete static_cast<tarvelin::Lv2Editor*> (handle); }

    // The editor's own message thread does its work: nothing waits for the host's turns.
    int idleEditor (LV2UI_Handle)  { return 0; }

    const void* editorExtensionData (const char* uri)
    {
        // A result of 0 from idle tells the host the editor is still open; any other value would
        // mean it was closed.
        static const LV2UI_Idle_Interface idle { idleEditor };
        return std::strcmp (uri, LV2_UI__idleInterface) == 0 ? &idle : nullptr;
    }

    const std::string& getEditorUri()
    {
        static const auto uri = tarvelin::Lv2Identity::getEditorUri (getPluginUri());
        return uri;
    }
}

// C linkage keeps the names unmangled, so that they can be looked up in the loaded module.
extern "C"
{

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descriptor { getPluginUri().c_str(), instantiate, connectPort, activate, run, deactivate,
                                             cleanup, extensionData };
    // Hosts count up from 0 until they get null, so this ends the list after one plug-in.
    return index == 0 ? &descriptor : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    // The null is the port event callback: the host has no way to pass port changes to the editor
    // through this descriptor.
    static const LV2UI_Descriptor descriptor { getEditorUri().c_str(), instantiateEditor, cleanupEditor, nullptr, editorExtensionData };
    return index == 0 ? &descriptor : nullptr;
}

/*  For the tool that makes the bundle: writes the description of the plug-in
    this copy of the module is, under the given URI (empty: the default one).
    Returns nullptr, or what went wrong.
*/
LV2_SYMBOL_EXPORT const char* tarvelinWriteLv2Description (const char* uri)
{
    // Static because the caller gets a pointer into it. The text holds until the next call, which
    // overwrites it, so a caller that wants to keep it must copy it.
    static std::string failure;
    const auto& environment = TarvelinEnvironment::getModuleEnvironment();
    // Built just to be asked about its parameters, channels and programs, and gone when the
    // function returns.
    TarvelinAudioProcessor processor (environment);
    // Null counts as empty here, so both lead to the default URI.
    const std::string chosen = uri != nullptr && *uri != 0 ? uri : tarvelin::Lv2Identity::makeDefaultUri (environment);
    const auto result = tarvelin::Lv2Description::write (environment, processor, chosen);
    failure = result.getErrorMessage().toStdString();
    return result.wasOk() ? nullptr : failure.c_str();
}

}
