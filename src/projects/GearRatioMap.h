#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>

// Gear name (exact text, as the drivetrain settings name it) to ratio.
using GearRatioMap = std::unordered_map<wxString, double, wxStringHash, wxStringEqual>;
