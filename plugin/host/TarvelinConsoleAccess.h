#pragma once

#include "configuration/TarvelinPlatform.h"

/*  Lets a host program read the consoles of the plug-ins it has loaded from
    this module, for tools that report a patch's problems without a window.
    The host finds the function in the loaded module by its name.
*/
extern "C"
{
    /** Called once per message: which live plug-in (from 0, in creation order),
        the message's level and its text.
    */
    typedef void (*TarvelinConsoleVisitor) (void* context, int instance, int level, const char* text);

    /** Files what the patches have printed so far, then visits the messages
        of every live plug-in of this module at every level.
    */
    TARVELIN_MODULE_EXPORT
    void tarvelinVisitConsoles (TarvelinConsoleVisitor visitor, void* context);

    /** How many plug-ins of this module are alive, how many of them have an
        editor, and how many windows the module has on the desktop: a host
        checks with them that nothing is left behind. Message thread only.
    */
    TARVELIN_MODULE_EXPORT
    void tarvelinCountLiveObjects (int* plugins, int* editors, int* windows);
}
