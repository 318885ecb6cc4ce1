#pragma once

// The unit's runtime frame, as far as the readers of its bytes need it.
namespace RuntimeFrame {

// Its length in bytes until a length sync settles another.
constexpr int DEFAULT_LENGTH = 56;

} // namespace RuntimeFrame
