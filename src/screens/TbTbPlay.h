#pragma once

#include "screens/QuorToolBarToolBase.h"

class SelectInputEvent;

// "Play": enabled while a file input is selected; a click pauses or
// resumes the replay and the picture shows what the next click does.
class TbTbPlay : public QuorToolBarToolBase
{
public:
    explicit TbTbPlay(int toolId);

    void OnTool(wxCommandEvent& event) override;
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnSelectInputEvent(SelectInputEvent& event);

private:
    QuorDeskController* m_QuorDeskController = nullptr;
};
