#pragma once

#include <wx/string.h>

#include <map>

// The unit conversions of the trigger calculator, keyed by a field's label:
// the name of the converted value and the coefficients of
// C / (A x + B) (C not 0) or A x + B (C = 0).
class ConversionTable
{
public:
    struct Entry
    {
        wxString name;
        double a = 1.0, b = 0.0, c = 0.0;
    };

    void add(const wxString& label, const wxString& name, double a, double b, double c);
    bool has(const wxString& label) const;
    // The label's entry; a label without one gives name "" and A 1, B 0, C 0.
    Entry get(const wxString& label) const;

    static double convert(const Entry& entry, double x);

private:
    std::map<wxString, Entry> m_entries;
};
