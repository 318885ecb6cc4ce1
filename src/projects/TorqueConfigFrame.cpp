#include "projects/TorqueConfigFrame.h"

#include "base/ConfigHelper.h"
#include "projects/ConfigEditPanel.h"
#include "projects/ConfigFile.h"
#include "projects/Helper.h"
#include "projects/SessionSelectPanel.h"

#include <wx/sizer.h>

TorqueConfigFrame::TorqueConfigFrame(wxWindow* parent, wxWindowID id, const wxString& title, ConfigBase* config)
    : wxFrame(parent, id, title), m_config(config)
{
    auto* inner = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString project = "/sessions/" + Helper::getCurrentSession();
    m_torquePanel = new ConfigEditPanel(inner, wxID_ANY, "/torqueConfig", config, project + "/torqueConfig/",
                                        "/defaultTorqueConfig/", "/torqueConfig/");
    m_drivetrainPanel =
        new ConfigEditPanel(inner, wxID_ANY, "/torqueConfig/drivetrain", config,
                            project + "/torqueConfig/drivetrain/", "/defaultTorqueConfig/drivetrain",
                            "/torqueConfig/drivetrain/");
    m_selector = new SessionSelectPanel(inner, wxID_ANY, "Project");
    m_selector->addObserver(m_torquePanel);
    m_selector->addObserver(m_drivetrainPanel);
    for (wxWindow* w : {static_cast<wxWindow*>(m_selector), static_cast<wxWindow*>(m_torquePanel),
                        static_cast<wxWindow*>(m_drivetrainPanel)}) {
        sizer->Add(w, 0, wxEXPAND | wxALL, 5);
    }
    inner->SetSizerAndFit(sizer);
    SetClientSize(inner->GetSize());
    SetMinSize(GetSize());
}

TorqueConfigFrame::~TorqueConfigFrame()
{
    // The panels are destroyed after this body.
    m_selector->removeObserver(m_torquePanel);
    m_selector->removeObserver(m_drivetrainPanel);
}

TorqueConfigFrame* TorqueConfigFrame::open(wxWindow* parent)
{
    auto* frame = new TorqueConfigFrame(parent, wxID_ANY, "Torque Config",
                                        new ConfigFile(ConfigHelper::getConfigFile(ConfigHelper::MAIN)));
    frame->CentreOnScreen();
    frame->Show();
    return frame;
}
