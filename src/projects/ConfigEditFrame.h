#pragma once

#include "projects/ProjectSettingsFrame.h"

class ConfigBase;
class ConfigEditPanel;

// "Parameters Config": a project selector above an editor panel over the
// project's parameter flags ("/sessions/" + project + "/params/", over the
// defaults in "/defaultparams/"). Owns the store it is given.
class ConfigEditFrame : public ProjectSettingsFrame
{
public:
    ConfigEditFrame(ConfigBase* config, wxWindow* parent, wxWindowID id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_FRAME_STYLE);

    // The main window's command: a new window over orvex.cfg, centred on
    // the screen and shown without being modal.
    static ConfigEditFrame* open(wxWindow* parent);

    ConfigEditPanel* getEditPanel() const { return m_editPanel; }

private:
    ConfigEditPanel* m_editPanel = nullptr;
};
