#pragma once

#include <wx/string.h>

#include <map>
#include <string>

// Raised by Eval for a text it cannot read.
class SyntaxError
{
public:
    explicit SyntaxError(const wxString& message) : m_message(message) {}
    virtual ~SyntaxError() = default;

    wxString m_message;
};

// Raised by Eval for a division by exactly 0.
class ZeroDivideException
{
public:
    virtual ~ZeroDivideException() = default;
};

// A small calculator for numbers typed as formulas ("3.5*1.12",
// "(2+5)/8"): the four operations, unary minus, parentheses, and several
// statements separated by ';' or line breaks, of which the last gives the
// result. Nesting deeper than maxDepth is refused, so no text can exhaust
// the stack.
class Eval
{
public:
    enum Token { NAME = 0, NUMBER = 1, END = 3 };
    static const int maxDepth = 200;

    Eval() = default;
    virtual ~Eval() = default;

    // Throws SyntaxError or ZeroDivideException; the value of the last
    // completed statement stays for the next call.
    double evaluate(const wxString& text);

private:
    void getToken();
    double expression(bool get);
    double term(bool get);
    double primary(bool get);

    std::string m_input; // the text as UTF-8
    size_t m_inputPosition = 0;
    int m_currentToken = ';';
    double m_numberValue = 0.0;
    wxString m_nameValue;
    double m_lastValue = 0.0;
    std::map<wxString, double> m_table;
    int m_depth = 0;
};
