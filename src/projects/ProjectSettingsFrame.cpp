#include "projects/ProjectSettingsFrame.h"

#include "projects/ConfigBase.h"
#include "projects/ConfigEditPanel.h"
#include "widgets/WindowPlaces.h"
#include "projects/SessionSelectPanel.h"

#include <wx/panel.h>
#include <wx/sizer.h>

ProjectSettingsFrame::ProjectSettingsFrame(ConfigBase* config, wxWindow* parent, wxWindowID id,
                                           const wxString& title, const wxPoint& pos, const wxSize& size,
                                           long style)
    : wxFrame(parent, id, title, pos, size, style), m_config(config)
{
    m_inner = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
}

ProjectSettingsFrame::~ProjectSettingsFrame()
{
    // The panels are destroyed after this body, the store just before
    // them; the selector must not call a panel on its way out.
    if (m_selector) {
        for (ConfigEditPanel* panel : m_panels) {
            m_selector->removeObserver(panel);
        }
    }
}

void ProjectSettingsFrame::arrange(const std::vector<ConfigEditPanel*>& panels)
{
    m_panels = panels;
    m_selector = new SessionSelectPanel(m_inner, wxID_ANY, "Project");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_selector, 0, wxEXPAND | wxALL, 5);
    for (ConfigEditPanel* panel : m_panels) {
        m_selector->addObserver(panel);
        sizer->Add(panel, 0, wxEXPAND | wxALL, 5);
    }
    m_inner->SetSizerAndFit(sizer);
    SetClientSize(m_inner->GetSize());
    SetMinSize(GetSize());
}

void ProjectSettingsFrame::present(wxFrame* frame)
{
    // Over the main window, not wherever the screen's middle is.
    frame->CentreOnParent();
    WindowPlaces::follow(frame);
    frame->Show();
}
