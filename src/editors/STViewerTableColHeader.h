#pragma once

#include "core/STDataViewerBase.h"

class TableGridView;

// Carries the column-axis constant into the grid's column labels (element
// c labels column c). Axes are never written back.
class STViewerTableColHeader : public STDataViewerBase
{
public:
    explicit STViewerTableColHeader(TableGridView* grid) : m_grid(grid) {}
    ~STViewerTableColHeader() override { unregister(); }

    void updateGUI() override;
    void updateData() override;
    void enable(bool) override {}

private:
    TableGridView* m_grid;
};
