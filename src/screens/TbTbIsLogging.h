#pragma once

#include "screens/QuorToolBarToolBase.h"

class ECUEvent;
class ECULogEvent;

// "isLogging": whether the raw log is being written while the unit runs;
// a click switches raw logging.
class TbTbIsLogging : public QuorToolBarToolBase
{
public:
    explicit TbTbIsLogging(int toolId);

    void OnTool(wxCommandEvent& event) override;
    void OnToolR(wxCommandEvent& event) override;
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnECUEvent(ECUEvent& event);
    void OnECULogEvent(ECULogEvent& event);
    void updateImage();

private:
    QuorDeskController* m_QuorDeskController = nullptr;
    int m_ecuState = 0;
    int m_isLogging = 0;
};
