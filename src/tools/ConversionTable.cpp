/*
 * Stores conversion coefficients by label and applies them; adding a label again replaces its
 * entry.
 */
#include "tools/ConversionTable.h"

void ConversionTable::add(const wxString& label, const wxString& name, double a, double b, double c)
{
    m_entries[label] = Entry{name, a, b, c};
}

bool ConversionTable::has(const wxString& label) const
{
    return m_entries.count(label) != 0;
}

ConversionTable::Entry ConversionTable::get(const wxString& label) const
{
    const auto it = m_entries.find(label);
    return it == m_entries.end() ? Entry{} : it->second;
}

double ConversionTable::convert(const Entry& entry, double x)
{
    // With a 2, b 0, c 60 and x 10 the linear part is 20 and the result 3; with c 0 the result is
    // 20.
    const double linear = entry.a * x + entry.b;
    return entry.c != 0 ? entry.c / linear : linear;
}
