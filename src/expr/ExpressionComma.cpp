/*
 * Throws a SyntaxError whenever a comma token is evaluated.
 */
#include "expr/ExpressionComma.h"

#include "expr/ExpError.h"

void ExpressionComma::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : COMMA");
}
