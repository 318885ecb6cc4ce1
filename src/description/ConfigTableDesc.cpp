/*
 * Appends cells to a table's list, cutting a row short at the limit.
 */
#include "description/ConfigTableDesc.h"

void ConfigTableDesc::addValues(const wxArrayString& cells)
{
    for (const wxString& c : cells) {
        if (m_values.size() >= MAX_VALUES) {
            return;
        }
        m_values.Add(c);
    }
}
