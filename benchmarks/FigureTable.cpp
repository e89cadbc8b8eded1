/*
 * Collects rows of text cells and writes them in two forms, as right-aligned columns on standard
 * output and as a tab-separated file. Each row is brought to the length of the header when it is
 * added, and print() relies on that when it looks up column widths by index.
 */
#include "FigureTable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

FigureTable::FigureTable (std::string titleToUse, std::vector<std::string> columnsToUse)
    : title (std::move (titleToUse)), columns (std::move (columnsToUse))
{
}

void FigureTable::addRow (std::vector<std::string> cells)
{
    // A short row is filled up with empty cells and surplus cells are dropped.
    cells.resize (columns.size());
    rows.push_back (std::move (cells));
}

void FigureTable::print() const
{
    std::vector<size_t> widths;
    for (const auto& column : columns)
        widths.push_back (column.size());

    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max (widths[i], row[i].size());

    const auto printRow = [&widths] (const std::vector<std::string>& cells)
    {
        // A cell of 4 characters in a column 6 wide gets two spaces in front. The subtraction
        // can't go below zero, as each width is the maximum over the header and all rows.
        for (size_t i = 0; i < cells.size(); ++i)
            std::cout << (i == 0 ? "" : "  ") << std::string (widths[i] - cells[i].size(), ' ') << cells[i];
        std::cout << '\n';
    };

    std::cout << '\n' << title << '\n';
    printRow (columns);
    for (const auto& row : rows)
        printRow (row);
    std::cout.flush();
}

void FigureTable::save (const std::string& folder, const std::string& name) const
{
    if (folder.empty())
        return;

    std::filesystem::create_directories (folder);
    std::ofstream file (std::filesystem::path (folder) / (name + ".tsv"));

    const auto writeRow = [&file] (const std::vector<std::string>& cells)
    {
        for (size_t i = 0; i < cells.size(); ++i)
            file << (i == 0 ? "" : "\t") << cells[i];
        file << '\n';
    };

    writeRow (columns);
    for (const auto& row : rows)
        writeRow (row);
}

std::string FigureTable::format (double value, int decimals)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    return text;
}
