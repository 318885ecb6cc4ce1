#pragma once

#include <wx/string.h>

// An error the user is told about in plain words: a negative code and a text.
class QuorExceptionBase
{
public:
    virtual ~QuorExceptionBase() = default;
    virtual int getCode() const = 0;
    virtual wxString getMessage() const = 0;
};
