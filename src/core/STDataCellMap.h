#pragma once

#include <cstdint>
#include <map>

// The values a stored-data viewer exchanges with the page model: cell
// index to value. A scalar or bit field uses cell 0, an array its cells in
// storage order (row by row for a table). Ordered, so that writes go out
// in cell order.
using STDataCellMap = std::map<int32_t, double>;
