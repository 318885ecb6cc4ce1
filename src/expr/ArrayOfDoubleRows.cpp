/*
 * Keeps rows of doubles of one width in equal blocks, so an append leaves the rows already held
 * where they are. The first row sets the width, which stays until clear, even once removals have
 * emptied the store.
 */
#include "expr/ArrayOfDoubleRows.h"

#include <algorithm>
#include <cstring>

namespace {
// About 64 KB per block: small waste at the end, few allocations, and
// small enough for the allocators' pools rather than a mapping of its own.
const size_t kBlockValues = 8192;
} // namespace

bool ArrayOfDoubleRows::append(const double* values, size_t count)
{
    if (!m_widthSet) {
        m_width = count;
        // 100 values a row give 8192 / 100 = 81 rows a block; a row wider than 8192 still gets
        // one.
        m_rowsPerBlock = std::max<size_t>(1, kBlockValues / std::max<size_t>(1, count));
        m_widthSet = true;
    } else if (count != m_width) {
        return false;
    }
    if (m_rowCount == m_blocks.size() * m_rowsPerBlock) {
        m_blocks.emplace_back(new double[m_rowsPerBlock * std::max<size_t>(1, m_width)]);
    }
    if (m_width > 0) {
        std::memcpy(rowData(m_rowCount), values, m_width * sizeof(double));
    }
    ++m_rowCount;
    return true;
}

void ArrayOfDoubleRows::removeAt(size_t index)
{
    if (index >= m_rowCount) {
        return;
    }
    for (size_t i = index + 1; i < m_rowCount; ++i) {
        if (m_width > 0) {
            std::memcpy(rowData(i - 1), rowData(i), m_width * sizeof(double));
        }
    }
    --m_rowCount;
    // With 81 rows a block, dropping from 82 rows to 81 needs (81 + 80) / 81 = 1 block, so the
    // second goes.
    if (m_blocks.size() > (m_rowCount + m_rowsPerBlock - 1) / m_rowsPerBlock) {
        m_blocks.pop_back();
    }
}

void ArrayOfDoubleRows::clear()
{
    m_blocks.clear();
    // clear() alone would keep the capacity that allocatedBytes counts.
    m_blocks.shrink_to_fit();
    m_rowCount = 0;
    m_width = 0;
    m_rowsPerBlock = 1;
    m_widthSet = false;
}

size_t ArrayOfDoubleRows::allocatedBytes() const
{
    return m_blocks.size() * m_rowsPerBlock * std::max<size_t>(1, m_width) * sizeof(double) +
           m_blocks.capacity() * sizeof(m_blocks[0]);
}
