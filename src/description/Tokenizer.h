#pragma once

#include "description/IniToken.h"

#include <wx/string.h>

#include <cstddef>

// Splits one ini line into typed tokens, read by position. "=" and ","
// only separate; ";" starts a comment.
class Tokenizer
{
public:
    Tokenizer() = default;
    virtual ~Tokenizer() = default;

    // Appends the line's tokens; returns the token count.
    size_t tokenize(const wxString& line);
    size_t tokenize(const wchar_t* line, size_t length);
    void clear() { m_tokens.clear(); }

    // Past the end: empty text, type NONE (7), value 0.
    wxString getText(size_t position) const;
    const wxString& textRef(size_t position) const;
    int getType(size_t position) const;
    double getValue(size_t position) const;
    size_t getCount() const { return m_tokens.size(); }

private:
    IniTokenList m_tokens;
};
