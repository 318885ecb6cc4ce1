#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>

// The ini's #if switches: condition name (exact text) to on/off.
using ConditionMap = std::unordered_map<wxString, bool, wxStringHash, wxStringEqual>;
