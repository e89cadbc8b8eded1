#include "FuzzInputs.h"

// States from hosts and preset files: any blob, and XML texts packed as saved states.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzz::restoreState (data, size), 0;
}
