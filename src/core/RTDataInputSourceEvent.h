#pragma once

#include <wx/event.h>

class RTDataInputSourceEvent;
wxDECLARE_EVENT(wxEVT_RTDATA_INPUT_SOURCE, RTDataInputSourceEvent);

// A producer saw its input's status change: the input type and the new
// status. Queued to the real-time data manager from any thread.
class RTDataInputSourceEvent : public wxEvent
{
public:
    explicit RTDataInputSourceEvent(int winid = 0, int inputType = 0, int status = 0)
        : wxEvent(winid, wxEVT_RTDATA_INPUT_SOURCE), m_inputType(inputType), m_status(status)
    {
    }

    int getInputType() const { return m_inputType; }
    void setInputType(int type) { m_inputType = type; }
    int getStatus() const { return m_status; }
    void setStatus(int status) { m_status = status; }

    wxEvent* Clone() const override { return new RTDataInputSourceEvent(*this); }

private:
    int m_inputType;
    int m_status;

    wxDECLARE_DYNAMIC_CLASS(RTDataInputSourceEvent);
};
