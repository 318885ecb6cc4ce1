#pragma once

#include "core/STDataViewerBase.h"
#include "editors/StoreSnapshot.h"

class TableGridView;

// Carries the table constant into the grid's cells and the tuner's
// changes back. Cell key = model row x columns + column; model row r is
// grid row rows - 1 - r (the table is shown bottom-up).
class STViewerTable : public STDataViewerBase
{
public:
    explicit STViewerTable(TableGridView* grid) : m_grid(grid) {}
    ~STViewerTable() override { unregister(); }

    // Shows every stored value, also one outside the editable range (one
    // warning per refresh), as accepted; a cell the tuner changed and did
    // not write keeps his value and stays modified.
    void updateGUI() override;
    // Only the modified cells into the cell map; every cell counts as
    // accepted, those not in the store yet as unsent.
    void updateData() override;
    void enable(bool) override {}
    // Exactly one grid cell into the cell map, and accepted.
    void takeCell(int row, int col);
    // The grid marks the pending cells as unsent.
    void pendingChanged() override;
    // Cells whose bytes changed elsewhere (another window of the table):
    // shown as stored, unless the tuner changed the cell here and has not
    // sent it, which then keeps his value, marked stale. True when a cell
    // changed.
    bool followStore();

protected:
    void onRefused(const wxString& why) override;
    // Only the refused cells go back to their stored values.
    void showStored(const STDataCellMap& refused) override;

private:
    TableGridView* m_grid;
    StoreSnapshot m_shown;
};
