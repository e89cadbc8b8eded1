#include "FuzzInputs.h"
#include "FuzzerEntryPoints.h"

// Messages from the patch to "tarvelin", during and outside a state save.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzz::sendToTarvelin (data, size), 0;
}
