#pragma once

#include <wx/string.h>

// A bad line in a text file, with the number of the line it refers to.
class ParserException
{
public:
    ParserException(const wxString& message, int line) : m_message(message), m_errorLine(line) {}
    virtual ~ParserException() = default;

    // "<message> in line :<n>"
    wxString getMessage() const;
    const wxString& getText() const { return m_message; }
    int getLine() const { return m_errorLine; }

private:
    wxString m_message;
    int m_errorLine;
};
