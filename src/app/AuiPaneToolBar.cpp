/*
 * Creates a wxToolBar together with the pane settings it will be docked with. The constructor
 * turns the orientation into a toolbar style and a set of forbidden dock sides; afterwards addSize
 * collects item sizes and updateBestSize turns the sums into the pane's best size.
 */
#include "app/AuiPaneToolBar.h"

#include <wx/toolbar.h>

#include <algorithm>

AuiPaneToolBar::AuiPaneToolBar(wxWindow* parent, const wxString& orientation, const wxString& name,
                               long style)
    : m_orientation(orientation), m_name(name)
{
    m_paneInfo.Name(name).Caption(name).ToolbarPane().Left();
    long layout = 0;
    if (isVertical()) {
        layout = wxTB_VERTICAL;
        m_paneInfo.TopDockable(false).BottomDockable(false).Left();
    } else if (isHorizontal()) {
        layout = wxTB_HORIZONTAL;
        m_paneInfo.LeftDockable(false).RightDockable(false).Top();
    }
    m_toolBar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              style | wxTB_FLAT | wxTB_DOCKABLE | wxTB_NODIVIDER | layout, name);
}

AuiPaneToolBar::~AuiPaneToolBar() = default;

void AuiPaneToolBar::addSize(int width, int height)
{
    m_width += width;
    m_height += height;
}

// Scales the stored sums in place, so it belongs once after the last addSize: a height of 200
// becomes 220, and a second call would make it 242.
void AuiPaneToolBar::updateBestSize()
{
    const float factor = 1.1f;
    m_width = static_cast<int>(m_width * factor);
    m_height = static_cast<int>(m_height * factor);
    if (m_toolBar->HasFlag(wxTB_VERTICAL) || m_toolBar->HasFlag(wxTB_RIGHT)) {
        // GTK pads every item: a pane of the summed size alone would cut
        // off the last flags and the right edge of each.
        const wxSize fit = m_toolBar->GetBestSize();
        m_paneInfo.BestSize(std::max(m_toolBar->GetToolSize().GetWidth(), fit.GetWidth()),
                            std::max(m_height, fit.GetHeight()));
    }
}
