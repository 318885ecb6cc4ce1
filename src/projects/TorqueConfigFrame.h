#pragma once

#include "projects/ProjectSettingsFrame.h"

class ConfigBase;
class ConfigEditPanel;

// "Torque Config": under one project selector, an editor panel over the
// project's torque group and one over its drivetrain group (one key per
// gear). Both panels share the store, which the frame owns.
class TorqueConfigFrame : public ProjectSettingsFrame
{
public:
    TorqueConfigFrame(wxWindow* parent, wxWindowID id, const wxString& title, ConfigBase* config);

    // The main window's command: a new window over orvex.cfg, centred on
    // the screen and shown without being modal.
    static TorqueConfigFrame* open(wxWindow* parent);

    ConfigEditPanel* getTorquePanel() const { return m_torquePanel; }
    ConfigEditPanel* getDrivetrainPanel() const { return m_drivetrainPanel; }

private:
    ConfigEditPanel* m_torquePanel = nullptr;
    ConfigEditPanel* m_drivetrainPanel = nullptr;
};
