#pragma once

#include <wx/string.h>

// One column of the text log: the channel, its heading, "int" or another
// type word, and its printf-style format.
class DatalogEntry
{
public:
    DatalogEntry(const wxString& name, const wxString& label, const wxString& type,
                 const wxString& format)
        : m_name(name), m_label(label), m_type(type), m_format(format)
    {
    }

    const wxString& getName() const { return m_name; }
    const wxString& getLabel() const { return m_label; }
    const wxString& getType() const { return m_type; }
    const wxString& getFormat() const { return m_format; }

private:
    wxString m_name;
    wxString m_label;
    wxString m_type;
    wxString m_format;
};
