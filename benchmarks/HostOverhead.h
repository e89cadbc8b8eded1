#pragma once

#include "OverheadComparison.h"

/*  (c): the patches through the built module, loaded with JUCE's VST3 hosting
    in this process and prepared as a host prepares it.
*/
struct HostOverhead
{
    static OverheadComparison::BlockPlayer makePlayer (const std::string& patchFile, const std::string& configuration, int blockSize);
};
