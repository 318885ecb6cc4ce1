#pragma once

#include <string>
#include <vector>

// The text of a tab-separated text log as the program writes it: the marker
// line, the column names, then one line per row.
std::string raceLogText(const std::vector<std::string>& names, const std::vector<std::vector<double>>& rows);
