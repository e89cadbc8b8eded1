#include "FuzzInputs.h"
#include "FuzzerEntryPoints.h"

// The host's MIDI in the blocks of a patch that plays it back.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzz::playMidi (data, size), 0;
}
