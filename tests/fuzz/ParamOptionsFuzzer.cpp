#include "FuzzInputs.h"
#include "FuzzerEntryPoints.h"

// The option text of "param" lines.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzz::readParameterOptions (data, size), 0;
}
