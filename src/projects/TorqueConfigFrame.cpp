/*
 * Sets up two editor panels over one settings store, each with a project path, a default path and
 * a relative path. The project paths are built from the project that is current at construction.
 */
#include "projects/TorqueConfigFrame.h"

#include "base/ConfigHelper.h"
#include "projects/ConfigEditPanel.h"
#include "projects/ConfigFile.h"
#include "projects/ProjectStore.h"

TorqueConfigFrame::TorqueConfigFrame(wxWindow* parent, wxWindowID id, const wxString& title, ConfigBase* config)
    : ProjectSettingsFrame(config, parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    // For a current project "demo" the panels receive "/sessions/demo/torqueConfig/" and
    // "/sessions/demo/torqueConfig/drivetrain/".
    const wxString project = "/sessions/" + ProjectStore::getCurrentSession();
    m_torquePanel = new ConfigEditPanel(getInner(), wxID_ANY, "/torqueConfig", config, project + "/torqueConfig/",
                                        "/defaultTorqueConfig/", "/torqueConfig/");
    m_drivetrainPanel =
        new ConfigEditPanel(getInner(), wxID_ANY, "/torqueConfig/drivetrain", config,
                            project + "/torqueConfig/drivetrain/", "/defaultTorqueConfig/drivetrain",
                            "/torqueConfig/drivetrain/");
    arrange({m_torquePanel, m_drivetrainPanel});
}

TorqueConfigFrame* TorqueConfigFrame::open(wxWindow* parent)
{
    // The frame takes over the new ConfigFile, so it is not deleted here.
    auto* frame = new TorqueConfigFrame(parent, wxID_ANY, "Torque Config",
                                        new ConfigFile(ConfigHelper::getConfigFile(ConfigHelper::MAIN)));
    present(frame);
    return frame;
}
