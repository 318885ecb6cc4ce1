/*
 * Looks names up in the borrowed map; without a map, every name is unknown and the output value
 * stays untouched.
 */
#include "expr/VariableDataDH.h"

bool VariableDataDH::getValue(const wxString& name, double* value)
{
    if (m_values == nullptr) {
        return false;
    }
    const auto it = m_values->find(name);
    if (it == m_values->end()) {
        return false;
    }
    *value = it->second;
    return true;
}
