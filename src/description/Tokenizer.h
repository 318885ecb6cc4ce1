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
    // Keeps the token records, so a reused tokenizer reuses their texts'
    // storage.
    void clear() { m_count = 0; }

    // Past the end: empty text, type NONE (7), value 0.
    wxString getText(size_t position) const;
    const wxString& textRef(size_t position) const;
    int getType(size_t position) const;
    double getValue(size_t position) const;
    size_t getCount() const { return m_count; }

private:
    IniToken& next();

    IniTokenList m_tokens;
    size_t m_count = 0;
};
