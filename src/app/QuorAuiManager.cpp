/*
 * Docks toolbars with the settings their AuiPaneToolBar supplies and checks each proposed drop
 * against the side flags of the pane being moved.
 */
#include "app/QuorAuiManager.h"

#include "app/AuiPaneToolBar.h"

#include <wx/toolbar.h>

QuorAuiManager::QuorAuiManager(wxWindow* managedWindow, unsigned int flags) : wxAuiManager(managedWindow, flags) {}

void QuorAuiManager::addToolBarPane(AuiPaneToolBar* bar)
{
    AddPane(bar->getToolBar(), bar->getPaneInfo());
}

bool QuorAuiManager::ProcessDockResult(wxAuiPaneInfo& target, const wxAuiPaneInfo& newPos)
{
    bool allowed = false;
    switch (newPos.dock_direction) {
    case wxAUI_DOCK_TOP:
        allowed = target.IsTopDockable();
        break;
    case wxAUI_DOCK_RIGHT:
        allowed = target.IsRightDockable();
        break;
    case wxAUI_DOCK_BOTTOM:
        allowed = target.IsBottomDockable();
        break;
    case wxAUI_DOCK_LEFT:
        allowed = target.IsLeftDockable();
        break;
    // The centre and any other direction end here and stay refused.
    default:
        break;
    }
    // Only an allowed drop is copied into target; after a refusal the pane keeps its former place.
    if (allowed) {
        target = newPos;
    }
    return allowed;
}
