#include "projects/ConfigEditFrame.h"

#include "base/ConfigHelper.h"
#include "projects/ConfigEditPanel.h"
#include "projects/ConfigFile.h"
#include "projects/Helper.h"
#include "projects/SessionSelectPanel.h"

#include <wx/sizer.h>

ConfigEditFrame::ConfigEditFrame(ConfigBase* config, wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style), m_config(config)
{
    auto* inner = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString project = Helper::getCurrentSession();
    m_editPanel = new ConfigEditPanel(inner, wxID_ANY, "/params", config, "/sessions/" + project + "/params/",
                                      "/defaultparams/", "/params/");
    m_selector = new SessionSelectPanel(inner, wxID_ANY, "Project");
    m_selector->addObserver(m_editPanel);
    sizer->Add(m_selector, 0, wxEXPAND | wxALL, 5);
    sizer->Add(m_editPanel, 0, wxEXPAND | wxALL, 5);
    inner->SetSizerAndFit(sizer);
    SetClientSize(inner->GetSize());
    SetMinSize(GetSize());
}

ConfigEditFrame::~ConfigEditFrame()
{
    // The panels are destroyed after this body; the selector must not
    // call a panel on its way out.
    m_selector->removeObserver(m_editPanel);
}

ConfigEditFrame* ConfigEditFrame::open(wxWindow* parent)
{
    auto* frame = new ConfigEditFrame(new ConfigFile(ConfigHelper::getConfigFile(ConfigHelper::MAIN)), parent,
                                      wxID_ANY, "Parameters Config");
    frame->CentreOnScreen();
    frame->Show();
    return frame;
}
