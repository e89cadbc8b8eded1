#include "FuzzInputs.h"
#include "FuzzerEntryPoints.h"
#include "StateMutator.h"

// States from hosts and preset files: any blob, and XML texts packed as saved states.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzz::restoreState (data, size), 0;
}

// Valid states mutated as XML, besides libFuzzer's mutations of the bytes.
extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    StateMutator mutator (seed);
    return mutator.mutate (data, size, maxSize);
}
