#pragma once

#include <wx/string.h>

// Where expressions read their variables from.
class VariableData
{
public:
    virtual ~VariableData() = default;
    // True, with the value stored, when the source knows the name; false,
    // and nothing stored, when it does not.
    virtual bool getValue(const wxString& name, double* value) = 0;
};
