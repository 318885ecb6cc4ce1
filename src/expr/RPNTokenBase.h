#pragma once

#include <wx/string.h>

class RPNStack;

// A token of an expression as it is evaluated on the operand stack.
class RPNTokenBase
{
public:
    virtual ~RPNTokenBase() = default;
    virtual void evaluate(RPNStack& stack) = 0;
    virtual wxString toString() const = 0;
};
