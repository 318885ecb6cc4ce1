#pragma once

#include <vector>

// A list of numbers held in one block.
using ArrayOfDouble = std::vector<double>;
