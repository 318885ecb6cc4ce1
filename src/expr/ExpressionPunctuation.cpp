/*
 * Gives each punctuation token an evaluate that throws a syntax error naming the token, so a stray
 * one stops the evaluation instead of being skipped.
 */
#include "expr/ExpressionPunctuation.h"

#include "expr/ExpError.h"

void ExpressionLP::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : LP");
}

void ExpressionRP::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : RP");
}

void ExpressionComma::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : COMMA");
}

void ExpressionColon::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : COLON");
}
