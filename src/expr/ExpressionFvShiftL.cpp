#include "expr/ExpressionFvShiftL.h"

#include "base/Math.h"
#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

// Shifted as unsigned 32 bits, so bits past bit 31 drop off without
// overflow, and read back as signed: 1 << 31 is -2147483648.
void ExpressionFvShiftL::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.right.isNumber()) {
        const uint32_t value = static_cast<uint32_t>(Math::toInt32(o.left.m_number));
        const unsigned count = static_cast<uint32_t>(Math::toInt32(o.right.m_number)) & 31u;
        stack.pushNumber(static_cast<int32_t>(value << count));
    }
}
