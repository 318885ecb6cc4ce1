#pragma once

#include <cstdint>

// Integer views of numbers used by the bit operators, range-checked:
// NaN gives 0, values out of range saturate.
namespace ExprInt {
// Truncated toward zero to a signed 32-bit integer.
int32_t int32(double x);
// Truncated toward zero to a signed 64-bit integer, low 32 bits unsigned.
uint32_t low32(double x);
} // namespace ExprInt
