/*
 * Joins names and values with tabs. Ten significant digits keep test values such as 1250.9 exact
 * in the text; the row lengths are not checked against the names.
 */
#include "tools/RaceLog.h"

#include <sstream>

std::string raceLogText(const std::vector<std::string>& names, const std::vector<std::vector<double>>& rows)
{
    std::ostringstream out;
    out.precision(10);
    out << "#orVEX\n";
    for (size_t i = 0; i < names.size(); ++i) {
        out << (i ? "\t" : "") << names[i];
    }
    out << "\n";
    for (const std::vector<double>& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            out << (i ? "\t" : "") << row[i];
        }
        out << "\n";
    }
    return out.str();
}
