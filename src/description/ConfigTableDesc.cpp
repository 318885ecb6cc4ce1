#include "description/ConfigTableDesc.h"

void ConfigTableDesc::addValues(const wxArrayString& cells)
{
    for (const wxString& c : cells) {
        m_values.Add(c);
    }
}
