#pragma once

#include "core/STDataViewerBase.h"
#include "editors/StoreSnapshot.h"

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
    // Shows the axis again when its bytes changed elsewhere (a curve over
    // the same constant); true then.
    bool followStore();

private:
    TableGridView* m_grid;
    StoreSnapshot m_shown;
};
