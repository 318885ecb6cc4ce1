#include "expr/ExprInt.h"

#include "base/Math.h"

#include <cmath>

int32_t ExprInt::int32(double x)
{
    return Math::toInt32(x);
}

uint32_t ExprInt::low32(double x)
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
