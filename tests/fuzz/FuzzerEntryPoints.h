#pragma once

#include <cstddef>
#include <cstdint>

// What libFuzzer calls in a fuzz program, and what it offers.
extern "C"
{
    int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
    size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
    size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);
}
