/*
 * Ties a text field to one element of an array: the row and column set by setIndex become the key
 * of the cell that holds its number. updateGUI copies the shown text back into that cell, and
 * plotValue falls back on it last.
 */
#include "editors/STArrayViewerTextCtrl.h"

#include "editors/EditableRange.h"
#include "editors/NumberText.h"

STArrayViewerTextCtrl::STArrayViewerTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                             const wxPoint& position, const wxSize& size, long style,
                                             const wxValidator& validator, const wxString& name)
    : STViewerTextCtrl(parent, id, value, position, size, style, validator, name)
{
}

void STArrayViewerTextCtrl::setIndex(int row, int col)
{
    m_row = row;
    m_col = col;
}

int STArrayViewerTextCtrl::getCellKey() const
{
    const Symbol& s = getSymbol();
    if (s.getKind() != "ARRAY") {
        return 0;
    }
    if (s.getOrder() == 2) {
        // Row 0 is the bottom row: in a 4 by 3 array, row 0 and column 2 give (4 - 0 - 1) * 3 + 2
        // = 11, the last element.
        return (s.getShape(0) - m_row - 1) * s.getShape(1) + m_col;
    }
    return s.getOrder() == 1 ? m_row : 0;
}

void STArrayViewerTextCtrl::updateGUI()
{
    STViewerTextCtrl::updateGUI();
    // The cell holds the value as printed with the shown digits.
    double shown = 0.0;
    if (NumberText::parse(GetValue(), &shown)) {
        auto lock = lockCells();
        getCells()[cellKey()] = shown;
    }
}

double STArrayViewerTextCtrl::plotValue()
{
    double v = 0.0;
    // Text that is half typed or outside the editable range does not reach the graph; the model's
    // value comes next, then the cell.
    if (NumberText::parse(GetValue(), &v) && EditableRange(getSymbol()).contains(v)) {
        return v;
    }
    if (modelValue(&v)) {
        return v;
    }
    auto lock = lockCells();
    return getCells()[cellKey()];
}

void STArrayViewerTextCtrl::shownChanged()
{
    if (m_shownChanged) {
        m_shownChanged();
    }
}
