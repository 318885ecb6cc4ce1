/*
 * Turns a cell's value into a fill colour by placing it between the cells' minimum and maximum and
 * blending the two neighbouring colours of the scale. The scale can be edited from outside, so its
 * length is read at each call.
 */
#include "editors/TableValueColours.h"

#include "editors/TableCells.h"

#include <wx/gdicmn.h>

#include <algorithm>

TableValueColours::TableValueColours(const TableCells& cells) : m_cells(cells)
{
    setDefaults();
}

void TableValueColours::setDefaults()
{
    m_colourScale = {wxColour(0, 128, 255), wxColour(224, 209, 31), wxColour(73, 191, 64),
                     wxColour(224, 209, 31), wxColour(213, 43, 191)};
}

wxColour TableValueColours::getValueColour(int row, int col) const
{
    if (m_colourScale.empty()) {
        return *wxWHITE;
    }
    const float min = m_cells.getMin();
    const float max = m_cells.getMax();
    const int n = static_cast<int>(m_colourScale.size());
    const long double range = static_cast<long double>(max) - min;
    long double a = 0.0L;
    if (range > 0.0L) {
        // With five colours, a range of 0 to 100 and a value of 30, a is 1.2: a fifth of the way
        // from colour 1 to colour 2, so red goes from 224 to 194.
        a = (n - 1) * (static_cast<long double>(m_cells.getCell(row, col)) - min) / range;
    }
    // Written as a negation so that a NaN also lands on the first colour.
    if (!(a >= 0.0L)) {
        a = 0.0L;
    }
    a = std::min<long double>(a, n - 1);
    const int i = static_cast<int>(a);
    const int j = std::min(i + 1, n - 1);
    const long double f = a - i;
    const wxColour& ci = m_colourScale[static_cast<size_t>(i)];
    const wxColour& cj = m_colourScale[static_cast<size_t>(j)];
    const auto channel = [f](int vi, int vj) { return vi - static_cast<int>((vi - vj) * f); };
    return wxColour(static_cast<unsigned char>(channel(ci.Red(), cj.Red())),
                    static_cast<unsigned char>(channel(ci.Green(), cj.Green())),
                    static_cast<unsigned char>(channel(ci.Blue(), cj.Blue())), 255);
}
