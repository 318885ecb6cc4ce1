#pragma once

#include "core/STDataViewerBase.h"

// Stands in for a viewer whose window went while it had work queued: it
// carries the viewer's name, symbol and pending cells on to the store, or
// reads the symbol back from it. No control; the manager owns it and
// drops it when its work is done.
class STDataDetachedViewer : public STDataViewerBase
{
public:
    // A copy of the viewer's name, symbol, condition and pending cells.
    explicit STDataDetachedViewer(STDataViewerBase& viewer);

    void updateGUI() override {}
    void updateData() override {}
    void enable(bool) override {}
};
