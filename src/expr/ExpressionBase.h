#pragma once

#include "expr/RPNTokenBase.h"

#include <cstdint>

// A token with the attributes the infix-to-RPN conversion reads: its
// precedence (operators only), its type code and, for the conditional
// only, the text "?" by which the conversion finds it.
class ExpressionBase : public RPNTokenBase
{
public:
    enum Type {
        NUMBER = 0,
        OPERATOR = 1,
        STRING = 2,
        VARIABLE = 3,
        FUNCTION = 4,
        NOT_SET = 5,
        LEFT_PAREN = 6,
        RIGHT_PAREN = 7,
        COMMA = 8,
        COLON = 9,
    };

    ExpressionBase() = default;
    ExpressionBase(int type, uint32_t precedence) : m_precedence(precedence), m_type(type) {}

    uint32_t m_precedence = 0;
    int32_t m_type = NOT_SET;
    wxString m_text;
};
