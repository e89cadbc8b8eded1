/*
 * Turns the command line into options and tells which sections were asked for; a word that is
 * neither an option with its value nor a known section ends the program with status 2.
 */
#include "BenchmarkOptions.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace
{
    [[noreturn]] void failWithUsage (const char* program, const std::vector<std::string>& knownSections)
    {
        std::cerr << "usage: " << program << " [--rounds N] [--figures FOLDER] [SECTION...]\n  sections:";
        for (const auto& section : knownSections)
            std::cerr << ' ' << section;
        std::cerr << std::endl;
        std::exit (2);
    }
}

BenchmarkOptions BenchmarkOptions::parse (int argc, char** argv, const std::vector<std::string>& knownSections)
{
    BenchmarkOptions options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        const bool hasValue = i + 1 < argc;

        // An option that comes last has no value, so it falls through to the section test and ends
        // in the usage text. atoi gives 0 for a word that is no number, and max raises that to one
        // round.
        if (word == "--rounds" && hasValue)
            options.numRounds = std::max (1, std::atoi (argv[++i]));
        else if (word == "--figures" && hasValue)
            options.figureFolder = argv[++i];
        else if (std::find (knownSections.begin(), knownSections.end(), word) != knownSections.end())
            options.sections.push_back (word);
        else
            failWithUsage (argv[0], knownSections);
    }

    return options;
}

bool BenchmarkOptions::wants (const std::string& section) const
{
    return sections.empty() || std::find (sections.begin(), sections.end(), section) != sections.end();
}
