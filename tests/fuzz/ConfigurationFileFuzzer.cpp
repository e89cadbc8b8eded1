#include "FuzzInputs.h"
#include "FuzzerEntryPoints.h"

// Whole configuration files, as they lie beside a module.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzz::readConfigurationFile (data, size), 0;
}
