#pragma once

#include "firmware/CompareResult.h"

#include <wx/string.h>

#include <memory>
#include <unordered_map>

// Compares the configuration built from the files with the one the unit
// returned, key by key. Only the unit's keys are walked: a key that only
// the files hold is never reported.
class HashCompare
{
public:
    using StringHash = std::unordered_map<wxString, wxString>;
    using IntHash = std::unordered_map<wxString, int>;

    enum { EQUAL = 0, DIFFERENT = 1, EQUAL_CELL = 2 };

    virtual ~HashCompare() = default;

    static std::unique_ptr<CompareResult> compare(const StringHash& fileMap, const StringHash& unitMap);
    static std::unique_ptr<CompareResult> compare(const IntHash& fileMap, const IntHash& unitMap);

    // Equal regardless of letter case: EQUAL. A key starting with "j"
    // whose values share their first two characters exactly (the unit may
    // report a fuel cell with more digits): EQUAL_CELL. Else DIFFERENT.
    static int compareValue(const wxString& key, const wxString& fileValue, const wxString& unitValue);
    // Equal: EQUAL. Under a "j" key, values taken as bytes (256 or more,
    // and below 0, count as 0) within 2 of each other: EQUAL_CELL.
    static int compareValue(const wxString& key, int fileValue, int unitValue);

private:
    template <typename Map>
    static std::unique_ptr<CompareResult> compareMaps(const Map& fileMap, const Map& unitMap);
};
