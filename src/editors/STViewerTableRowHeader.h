#pragma once

#include "core/STDataViewerBase.h"
#include "editors/StoreSnapshot.h"

class TableGridView;

// Carries the row-axis constant into the grid's row labels, bottom-up:
// element i labels grid row rows - 1 - i. Axes are never written back.
class STViewerTableRowHeader : public STDataViewerBase
{
public:
    explicit STViewerTableRowHeader(TableGridView* grid) : m_grid(grid) {}
    ~STViewerTableRowHeader() override { unregister(); }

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
