#pragma once

#include <wx/string.h>

// Errors of the expression engine. RPNParser::calculate is the only place
// that catches them; each carries one message text.
namespace ExpError {

class ExpError
{
public:
    explicit ExpError(const wxString& message) : m_message(message) {}
    virtual ~ExpError() = default;

    wxString m_message;
};

class SyntaxError : public ExpError
{
public:
    using ExpError::ExpError;
};

class VariableException : public ExpError
{
public:
    using ExpError::ExpError;
};

class ZeroDivide : public ExpError
{
public:
    using ExpError::ExpError;
};

} // namespace ExpError
