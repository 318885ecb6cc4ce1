#pragma once

#include <wx/aui/framemanager.h>
#include <wx/string.h>

class wxToolBar;
class wxWindow;

// One docking toolbar of the layout: the toolbar window, the pane settings
// it is docked with and the running size of what was put on it. A
// "vertical" bar docks only left or right, a "horizontal" one only top or
// bottom; any other orientation docks anywhere and starts on the left.
class AuiPaneToolBar
{
public:
    AuiPaneToolBar(wxWindow* parent, const wxString& orientation, const wxString& name, long style);
    virtual ~AuiPaneToolBar();

    // Adds an item's size to the running sums.
    void addSize(int width, int height);
    // Scales the sums by 1.1 and gives a vertical bar's pane the best size
    // (tool width, scaled height).
    void updateBestSize();

    wxToolBar* getToolBar() const { return m_toolBar; }
    wxAuiPaneInfo& getPaneInfo() { return m_paneInfo; }
    const wxString& getOrientation() const { return m_orientation; }
    const wxString& getName() const { return m_name; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isVertical() const { return m_orientation == "vertical"; }
    bool isHorizontal() const { return m_orientation == "horizontal"; }

private:
    int m_width = 0;
    int m_height = 0;
    wxToolBar* m_toolBar;
    wxAuiPaneInfo m_paneInfo;
    wxString m_orientation;
    wxString m_name;
};
