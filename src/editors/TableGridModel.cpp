/*
 * Joins the grid's parts and keeps them in step, so that an operation on one part also updates the
 * others that depend on it.
 */
#include "editors/TableGridModel.h"

TableGridModel::TableGridModel()
    : m_queue(m_cells), m_geometry(m_cells), m_colours(m_cells), m_mark(m_cells, m_geometry, m_colours, m_queue)
{
    m_cells.setWatcher(&m_queue);
}

void TableGridModel::setDefaults()
{
    m_cells.setDefaults();
    m_colours.setDefaults();
}

bool TableGridModel::setDimensions(int rows, int cols)
{
    if (!m_cells.setDimensions(rows, cols)) {
        return false;
    }
    m_mark.hideLiveCursor();
    m_geometry.scrollHome();
    // Queued entries belong to the former table, so they go before the full repaint is asked for.
    m_queue.clearPaintLists();
    m_queue.setRedrawAll();
    return true;
}

void TableGridModel::updateLayout(const wxSize& cellText, int labelWidth, int labelHeight, int margin)
{
    m_geometry.updateLayout(cellText, labelWidth, labelHeight, margin);
    m_cells.setCursor(0, 0);
    // Needs the new cell height, so it follows the geometry's layout: height 18 gives radius 8.
    m_mark.setLiveCursorRadius((m_geometry.getCellHeight() - 2) * 0.5);
}

bool TableGridModel::scrollToCell(int row, int col)
{
    if (!m_geometry.scrollToCell(row, col)) {
        return false;
    }
    scrolled();
    return true;
}

bool TableGridModel::scrollTo(int firstRow, int firstCol)
{
    if (!m_geometry.scrollTo(firstRow, firstCol)) {
        return false;
    }
    scrolled();
    return true;
}

void TableGridModel::scrolled()
{
    m_queue.setRedrawAll();
    // The mark sits on its cell, wherever the cell went.
    m_mark.follow();
}

void TableGridModel::paintDone()
{
    // Read before the queue rotates, so the answer concerns the paint just finished.
    const bool full = m_queue.redrawAll();
    m_queue.paintDone();
    if (full) {
        m_mark.keepForErasing();
    }
}
