/*
 * Declares the four tokens that carry no value through one macro, so they differ only in their
 * type tag and the symbol that toString returns. All have precedence 0, below the 40 of "?".
 */
#pragma once

#include "expr/ExpressionBase.h"

// Parentheses, comma and colon only guide the conversion; one that is
// evaluated means the conversion went wrong.

#define ORVEX_EXPRESSION_PUNCTUATION(Class, type, symbol)                               \
    class Class : public ExpressionBase                                                 \
    {                                                                                   \
    public:                                                                             \
        Class() : ExpressionBase(type, 0) {}                                            \
        void evaluate(RPNStack& stack) override;                                        \
        wxString toString() const override { return symbol; }                           \
    };

// The type is passed on to ExpressionBase; the evaluate declared here needs its own definition for
// each class.
ORVEX_EXPRESSION_PUNCTUATION(ExpressionLP, LEFT_PAREN, "(")
ORVEX_EXPRESSION_PUNCTUATION(ExpressionRP, RIGHT_PAREN, ")")
ORVEX_EXPRESSION_PUNCTUATION(ExpressionComma, COMMA, ",")
ORVEX_EXPRESSION_PUNCTUATION(ExpressionColon, COLON, ":")

#undef ORVEX_EXPRESSION_PUNCTUATION
