#pragma once

#include <wx/string.h>

// A name with two numbers and a second text, kept in a process-wide map
// by name.
class SymbolTest
{
public:
    SymbolTest() = default;
    virtual ~SymbolTest() = default;

    // Puts the records of "rpm", "tpsADC", "mapADC" and "map" in the map.
    static void initSymbolTest();
    // The record kept under name, or null.
    static SymbolTest* getSymbolTest(const wxString& name);

    const wxString& getName() const { return m_name; }
    void setName(const wxString& name) { m_name = name; }
    int getFirst() const { return m_first; }
    void setFirst(int v) { m_first = v; }
    int getSecond() const { return m_second; }
    void setSecond(int v) { m_second = v; }
    const wxString& getText() const { return m_text; }
    void setText(const wxString& text) { m_text = text; }

private:
    wxString m_name;
    int m_first = 0;
    int m_second = 0;
    wxString m_text;
};
