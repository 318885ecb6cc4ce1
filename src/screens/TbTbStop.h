#pragma once

#include "screens/QuorToolBarToolBase.h"

class SelectInputEvent;

// "Stop": enabled while a file input is selected; a click halts the
// replay and gives Play its play picture again.
class TbTbStop : public QuorToolBarToolBase
{
public:
    explicit TbTbStop(int toolId);

    void OnTool(wxCommandEvent& event) override;
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnSelectInputEvent(SelectInputEvent& event);

private:
    QuorDeskController* m_QuorDeskController = nullptr;
};
