#pragma once

#include <wx/frame.h>

#include <memory>

class ConfigBase;
class ConfigEditPanel;
class SessionSelectPanel;

// "Torque Config": under one project selector, an editor panel over the
// project's torque group and one over its drivetrain group (one key per
// gear). Both panels share the store, which the frame owns.
class TorqueConfigFrame : public wxFrame
{
public:
    TorqueConfigFrame(wxWindow* parent, wxWindowID id, const wxString& title, ConfigBase* config);
    ~TorqueConfigFrame() override;

    // The main window's command: a new window over orvex.cfg, centred on
    // the screen and shown without being modal.
    static TorqueConfigFrame* open(wxWindow* parent);

    SessionSelectPanel* getSelector() const { return m_selector; }
    ConfigEditPanel* getTorquePanel() const { return m_torquePanel; }
    ConfigEditPanel* getDrivetrainPanel() const { return m_drivetrainPanel; }

private:
    SessionSelectPanel* m_selector = nullptr;
    ConfigEditPanel* m_torquePanel = nullptr;
    ConfigEditPanel* m_drivetrainPanel = nullptr;
    std::unique_ptr<ConfigBase> m_config;
};
