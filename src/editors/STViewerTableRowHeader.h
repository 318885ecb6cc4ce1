#pragma once

#include "core/STDataViewerBase.h"

class QUORTableEditor;

// Carries the row-axis constant into the grid's row labels, bottom-up:
// element i labels grid row rows - 1 - i. Axes are never written back.
class STViewerTableRowHeader : public STDataViewerBase
{
public:
    explicit STViewerTableRowHeader(QUORTableEditor* grid) : m_grid(grid) {}
    ~STViewerTableRowHeader() override { unregister(); }

    void updateGUI() override;
    void updateData() override;
    void enable(bool) override {}

private:
    QUORTableEditor* m_grid;
};
