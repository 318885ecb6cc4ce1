#pragma once

#include <wx/frame.h>

#include <memory>
#include <vector>

class ConfigBase;
class ConfigEditPanel;
class SessionSelectPanel;
class wxPanel;

// What the parameters and torque windows share: a project selector above
// their editor panels on one inner panel, the panels observing the
// selector in order, and the store they all edit, which the frame owns.
class ProjectSettingsFrame : public wxFrame
{
public:
    ~ProjectSettingsFrame() override;

    SessionSelectPanel* getSelector() const { return m_selector; }

protected:
    ProjectSettingsFrame(ConfigBase* config, wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style);

    // Where the panels go.
    wxPanel* getInner() const { return m_inner; }
    ConfigBase* getStore() const { return m_config.get(); }

    // Adds the selector and lays out the window: selector first, then the
    // panels, which hear of a pick in this order.
    void arrange(const std::vector<ConfigEditPanel*>& panels);

    // Centred on the screen and shown without being modal.
    static void present(wxFrame* frame);

private:
    wxPanel* m_inner = nullptr;
    SessionSelectPanel* m_selector = nullptr;
    std::vector<ConfigEditPanel*> m_panels;
    std::unique_ptr<ConfigBase> m_config;
};
