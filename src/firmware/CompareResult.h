#pragma once

#include <wx/arrstr.h>

// What a comparison of the configuration files with the unit's dump found.
class CompareResult
{
public:
    explicit CompareResult(int unitKeyCount = 0) : m_unitKeyCount(unitKeyCount) {}
    virtual ~CompareResult() = default;

    // Entries of the unit's map when the comparison started.
    int m_unitKeyCount;
    // Keys the unit returned that the files lack.
    wxArrayString m_missingKeys;
    // Keys both hold with values that differ by the value rule.
    wxArrayString m_differingKeys;
    // Keys the upload would write that the unit did not return (filled by
    // the caller, which knows the files' header and tables).
    wxArrayString m_unreturnedKeys;

    bool isEqual() const
    {
        return m_missingKeys.empty() && m_differingKeys.empty() && m_unreturnedKeys.empty();
    }
};
