#pragma once

/*  What the plug-in does differently on each system it is built for. The key
    codes sent to the patch are JUCE's own key constants, which already carry
    each system's values (the cursor keys of Windows with JUCE's extended-key
    flag, for example).
*/
namespace TarvelinPlatform
{
   #if defined (_WIN32)
    /** Joins the parts of the paths the plug-in forms: the configuration file,
        the background image and the description file.
    */
    constexpr auto pathSeparator = "\\";

    /** The extensions of a module file: a VST3 module may also be a single
        renamed file, Name.vst3.
    */
    constexpr auto moduleExtensions = "dll;vst3";

    /** Marks what the module exports besides its VST3 entry points. */
    #define TARVELIN_MODULE_EXPORT __declspec (dllexport)
   #else
    constexpr auto pathSeparator = "/";
    constexpr auto moduleExtensions = "so;dll;vst3";

    #define TARVELIN_MODULE_EXPORT __attribute__ ((visibility ("default")))
   #endif
}
