#pragma once

#include <wx/string.h>

// One operand of the evaluation stack: a number, or a string whose number
// reads 0. Items are plain values so that evaluation allocates nothing.
// A string item refers to the text of the string token that pushed it;
// that token lives in the RPN list being evaluated, so the text outlives
// every use of the item.
class RPNStackItem
{
public:
    enum Type { NUMBER = 0, STRING = 1 };

    RPNStackItem() = default;
    explicit RPNStackItem(double number) : m_number(number) {}

    void setNumber(double number)
    {
        m_type = NUMBER;
        m_number = number;
        m_text = nullptr;
    }
    void setString(const wxString* text)
    {
        m_type = STRING;
        m_number = 0.0;
        m_text = text;
    }

    bool isNumber() const { return m_type == NUMBER; }
    bool isString() const { return m_type == STRING; }
    const wxString& text() const;

    int m_type = NUMBER;
    double m_number = 0.0;
    const wxString* m_text = nullptr;
};
