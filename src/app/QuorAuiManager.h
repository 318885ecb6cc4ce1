#pragma once

#include <wx/aui/framemanager.h>

class AuiPaneToolBar;

// The main window's docking manager: a pane may be dropped only on a side
// its settings allow (a vertical bar left or right, a horizontal one top or
// bottom), never in the centre.
class QuorAuiManager : public wxAuiManager
{
public:
    explicit QuorAuiManager(wxWindow* managedWindow = nullptr, unsigned int flags = wxAUI_MGR_DEFAULT);

    void addToolBarPane(AuiPaneToolBar* bar);

protected:
    bool ProcessDockResult(wxAuiPaneInfo& target, const wxAuiPaneInfo& newPos) override;
};
