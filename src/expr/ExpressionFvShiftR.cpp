/*
 * Shifts an int32 right, rounding toward minus infinity: -5 >> 1 inverts to 4, shifts to 2 and
 * inverts back to -3.
 */
#include "expr/ExpressionFvShiftR.h"

#include "base/Math.h"
#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

void ExpressionFvShiftR::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.right.isNumber()) {
        const int32_t value = Math::toInt32(o.left.m_number);
        // The low five bits count, so 33 shifts by 1.
        const unsigned count = static_cast<uint32_t>(Math::toInt32(o.right.m_number)) & 31u;
        // Arithmetic shift: the sign bit is copied in.
        const int32_t shifted = value >= 0 ? (value >> count) : ~(~value >> count);
        stack.pushNumber(shifted);
    }
}
