#pragma once

#include "screens/QuorToolBarToolBase.h"

class ECUCommEvent;
class wxMenu;

// "SerialMode": whether the ECU link is online; a click switches it and
// the tooltip names the switch the next click makes.
class TbTbSerialMode : public QuorToolBarToolBase
{
public:
    explicit TbTbSerialMode(int toolId);

    void OnTool(wxCommandEvent& event) override;
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnECUCommEvent(ECUCommEvent& event);

private:
    // A plain item cannot carry a check mark: it is left alone.
    void checkItem(const wxString& label, bool checked);

    QuorDeskController* m_QuorDeskController = nullptr;
    // Holds items labelled "Online" and "Offline"; not owned.
    wxMenu* m_onlineMenu = nullptr;
    bool m_isOnline = false;
};
