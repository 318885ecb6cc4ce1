#pragma once

#include "screens/QuorToolBarToolBase.h"

class ECUCommEvent;
class ECUEvent;

// "ECUState": the unit's state (runtime, boot loader, AIM, not connected)
// or that the ECU link is offline. A unit found in its boot loader is
// announced in a message box.
class TbTbECUState : public QuorToolBarToolBase
{
public:
    explicit TbTbECUState(int toolId);

    void OnTool(wxCommandEvent&) override {}
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnECUEvent(ECUEvent& event);
    void OnECUCommEvent(ECUCommEvent& event);
    void updateImage();
    static int imageKey(int ecuComm, int ecuState);

private:
    QuorDeskController* m_QuorDeskController = nullptr;
    int m_ecuState = 0;
    int m_ecuComm = 1;
    // The boot-loader box is open: a report arriving meanwhile opens no
    // second one.
    bool m_bootBoxOpen = false;
};
