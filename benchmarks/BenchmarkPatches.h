#pragma once

#include <string>
#include <vector>

/*  The benchmarks' patches (benchmarks/patches) and the configurations they
    run with, laid out as a plug-in finds them beside its module. The patches
    may use each other as abstractions, so all of them go into the folder.
*/
class BenchmarkPatches
{
public:
    /** The patches the shell's overhead is measured on, lightest first. */
    static const std::vector<std::string>& getOverheadPatches();

    static std::string getPatchFile (const std::string& patch);

    /** A configuration with numParameters "param" lines: the first three are
        the ones the patches read (feedback %, mix %, cutoff Hz, at the
        patches' own defaults), the others are received and dropped.
    */
    static std::string makeConfiguration (int numParameters);

    /** The lines after the header that every benchmark plug-in's configuration starts with. */
    static std::string withHeader (const std::string& lines);

    /** Writes NAME.pd (a copy of the patch file), NAME.txt and every benchmark patch into the folder. */
    static void layOut (const std::string& folder, const std::string& name,
                        const std::string& patchFile, const std::string& configuration);
};
