#include "expr/ExpressionFvAnd.h"

#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

#include <cmath>
#include <cstdint>

namespace {

// Truncated toward zero to a signed 64-bit integer, of which the low 32
// bits are read unsigned (-1 gives 4294967295). NaN gives 0, values out of
// int64 range saturate.
uint32_t low32(double x)
{
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 9223372036854775808.0) {
        return 0xFFFFFFFFu; // low half of the largest int64
    }
    if (x <= -9223372036854775808.0) {
        return 0u; // low half of the smallest int64
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x)));
}

} // namespace

void ExpressionFvAnd::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.numbers()) {
        stack.pushNumber(low32(o.left.m_number) & low32(o.right.m_number));
    }
}
