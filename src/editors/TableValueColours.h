#pragma once

#include <wx/colour.h>

#include <vector>

class TableCells;

// The fill of a cell by its value: the value's place in the cells' range
// on a scale of colours, lowest value first, blended between the two
// nearest colours.
class TableValueColours
{
public:
    explicit TableValueColours(const TableCells& cells);

    // The five colours from blue over yellow and green to purple.
    void setDefaults();
    // White on an empty scale; the first colour when the range is empty,
    // the end colours for values beyond it.
    wxColour getValueColour(int row, int col) const;
    std::vector<wxColour>& colourScale() { return m_colourScale; }

private:
    const TableCells& m_cells;
    std::vector<wxColour> m_colourScale;
};
