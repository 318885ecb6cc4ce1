#pragma once

#include "expr/VariableData.h"

#include <wx/hashmap.h>

// A name-to-value map as the real-time data and the configuration criteria
// keep their values in.
WX_DECLARE_STRING_HASH_MAP(double, VariableValueMap);

// Reads variables from a map that belongs to someone else; the map must
// outlive every lookup. Copies share the map.
class VariableDataDH : public VariableData
{
public:
    VariableDataDH() = default;
    explicit VariableDataDH(VariableValueMap* values) : m_values(values) {}
    VariableDataDH(const VariableDataDH&) = default;
    VariableDataDH& operator=(const VariableDataDH&) = default;
    ~VariableDataDH() override = default;

    // Exact, case-sensitive name; never inserts.
    bool getValue(const wxString& name, double* value) override;

    VariableValueMap* getMap() const { return m_values; }

private:
    VariableValueMap* m_values = nullptr;
};
