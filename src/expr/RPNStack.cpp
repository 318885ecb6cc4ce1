/*
 * Supplies an empty text for items that hold none, and the error for popping an empty stack.
 */
#include "expr/RPNStack.h"

const wxString& RPNStackItem::text() const
{
    // Static, so the returned reference stays valid after the call.
    static const wxString empty;
    return m_text ? *m_text : empty;
}

void RPNStack::throwUnderflow()
{
    throw ExpError::SyntaxError("RPNStack::pop() stack underflow");
}
