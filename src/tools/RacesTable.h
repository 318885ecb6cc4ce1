#pragma once

#include <wx/string.h>

#include <vector>

// The races table: row 0 holds the column titles, then ten rows per race
// (a header row and nine statistic rows); each row is a list of texts.
using RacesTableRow = std::vector<wxString>;
using RacesTable = std::vector<RacesTableRow>;
