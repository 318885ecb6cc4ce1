#pragma once

#include "screens/QuorToolBarToolBase.h"

// "Pause": disabled once its toolbar is realised and never enabled again;
// its click does nothing.
class TbTbPause : public QuorToolBarToolBase
{
public:
    explicit TbTbPause(int toolId);

    void OnTool(wxCommandEvent&) override {}
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;
};
