#pragma once

#include <string>
#include <vector>

/*  A table of figures: printed with aligned columns for people, and saved as
    tab-separated values (header first) for the plot.
*/
class FigureTable
{
public:
    FigureTable (std::string title, std::vector<std::string> columns);

    void addRow (std::vector<std::string> cells);

    void print() const;

    /** Writes NAME.tsv into the folder, when one is given. */
    void save (const std::string& folder, const std::string& name) const;

    static std::string format (double value, int decimals);

private:
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};
