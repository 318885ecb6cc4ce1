#pragma once

#include "expr/ArrayOfDouble.h"

#include <cstddef>
#include <memory>
#include <vector>

// One row of an ArrayOfDoubleRows, read in place.
class DoubleRow
{
public:
    DoubleRow(const double* values, size_t count) : m_values(values), m_count(count) {}

    size_t size() const { return m_count; }
    double operator[](size_t i) const { return m_values[i]; }
    const double* begin() const { return m_values; }
    const double* end() const { return m_values + m_count; }
    ArrayOfDouble toArray() const { return ArrayOfDouble(begin(), end()); }

private:
    const double* m_values;
    size_t m_count;
};

// Rows of numbers of one width, stored back to back in large blocks: a
// log of millions of values costs little more than 8 bytes per value and
// never needs one allocation per row or per number.
class ArrayOfDoubleRows
{
public:
    ArrayOfDoubleRows() = default;
    virtual ~ArrayOfDoubleRows() = default;

    // The first row after construction or clear() fixes the width; a row of
    // another width is refused (false).
    bool append(const double* values, size_t count);
    bool append(const ArrayOfDouble& row) { return append(row.data(), row.size()); }
    void removeAt(size_t index);
    void clear();

    size_t size() const { return m_rowCount; }
    bool empty() const { return m_rowCount == 0; }
    size_t width() const { return m_width; }
    DoubleRow operator[](size_t index) const
    {
        return DoubleRow(rowData(index), m_width);
    }
    // Bytes held for the values, spare room included.
    size_t allocatedBytes() const;

private:
    const double* rowData(size_t index) const
    {
        return m_blocks[index / m_rowsPerBlock].get() + (index % m_rowsPerBlock) * m_width;
    }
    double* rowData(size_t index)
    {
        return m_blocks[index / m_rowsPerBlock].get() + (index % m_rowsPerBlock) * m_width;
    }

    std::vector<std::unique_ptr<double[]>> m_blocks;
    size_t m_width = 0;
    size_t m_rowsPerBlock = 1;
    size_t m_rowCount = 0;
    bool m_widthSet = false;
};
