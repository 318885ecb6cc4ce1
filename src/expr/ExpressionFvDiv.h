/*
 * Operator token for "/", with precedence 140, above the 110 of ">".
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvDiv : public ExpressionBase
{
public:
    ExpressionFvDiv() : ExpressionBase(OPERATOR, 140) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "/"; }
};
