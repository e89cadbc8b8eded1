#pragma once

#include "OverheadComparison.h"

/*  (b): the patches through TarvelinAudioProcessor::processBlock in this
    process, prepared as a host prepares it, with nothing else going on.
*/
struct ShellOverhead
{
    static OverheadComparison::BlockPlayer makePlayer (const std::string& patchFile, const std::string& configuration, int blockSize);
};
