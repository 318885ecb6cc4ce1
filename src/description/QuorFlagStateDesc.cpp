/*
 * Converts the texts of a flag state into its integer value and colours, starting from opaque
 * white on black. The value goes through parseValue, which reads a leading decimal number by hand
 * and limits it to the int range.
 */
#include "description/QuorFlagStateDesc.h"

#include "description/ColourText.h"

#include <climits>

QuorFlagStateDesc::QuorFlagStateDesc()
    : m_fgColor(255, 255, 255, wxALPHA_OPAQUE), m_bgColor(0, 0, 0, wxALPHA_OPAQUE)
{
}

QuorFlagStateDesc::~QuorFlagStateDesc() = default;

void QuorFlagStateDesc::setValue(const wxString& text)
{
    m_value = parseValue(text);
}

void QuorFlagStateDesc::setFgColor(const wxString& text)
{
    ColourText::parse(text, &m_fgColor);
}

void QuorFlagStateDesc::setBgColor(const wxString& text)
{
    ColourText::parse(text, &m_bgColor);
}

int QuorFlagStateDesc::parseValue(const wxString& text)
{
    const wchar_t* p = text.wx_str();
    const size_t n = text.length();
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\n' || p[i] == '\v' ||
                     p[i] == '\f' || p[i] == '\r')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) {
        negative = p[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        value = value * 10 + (p[i] - '0');
        // Capping after each digit keeps the next multiplication far from overflow. The cap is
        // INT_MAX + 1, not INT_MAX, so that "-2147483648" still gives INT_MIN exactly, while
        // "99999999999" ends as INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}
