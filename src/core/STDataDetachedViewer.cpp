/*
 * Copies through the base accessors; the pending cells are assigned, not moved, so the original
 * keeps its own.
 */
#include "core/STDataDetachedViewer.h"

STDataDetachedViewer::STDataDetachedViewer(STDataViewerBase& viewer)
{
    setName(viewer.getName());
    setSymbol(viewer.getSymbol());
    setCondition(viewer.getCondition());
    setModel(viewer.getModel());
    setManager(viewer.getManager());
    getPending() = viewer.getPending();
}
