/*
 * Hosts a project selector in a frame fitted around it and observes it for the frame's lifetime.
 */
#include "projects/SessionSelectFrame.h"

#include "projects/SessionSelectPanel.h"

#include <wx/sizer.h>

SessionSelectFrame::SessionSelectFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    m_selector = new SessionSelectPanel(this, wxID_ANY, "Project");
    m_selector->addObserver(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_selector, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
}

SessionSelectFrame::~SessionSelectFrame()
{
    // Child windows are deleted later, by the base class destructor, so m_selector is still valid
    // here.
    m_selector->removeObserver(this);
}
