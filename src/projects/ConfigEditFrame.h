#pragma once

#include <wx/frame.h>

#include <memory>

class ConfigBase;
class ConfigEditPanel;
class SessionSelectPanel;

// "Parameters Config": a project selector above an editor panel over the
// project's parameter flags ("/sessions/" + project + "/params/", over the
// defaults in "/defaultparams/"). Owns the store it is given.
class ConfigEditFrame : public wxFrame
{
public:
    ConfigEditFrame(ConfigBase* config, wxWindow* parent, wxWindowID id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_FRAME_STYLE);
    ~ConfigEditFrame() override;

    // The main window's command: a new window over orvex.cfg, centred on
    // the screen and shown without being modal.
    static ConfigEditFrame* open(wxWindow* parent);

    ConfigEditPanel* getEditPanel() const { return m_editPanel; }
    SessionSelectPanel* getSelector() const { return m_selector; }

private:
    ConfigEditPanel* m_editPanel = nullptr;
    SessionSelectPanel* m_selector = nullptr;
    std::unique_ptr<ConfigBase> m_config;
};
