#pragma once

#include "screens/QuorToolBarToolBase.h"

class GPSCommEvent;
class GPSEvent;

// "GPS": the receiver's state (fix, no data or no fix, serial error) or
// that the GPS link is offline; a click switches the GPS link.
class TbTbGPS : public QuorToolBarToolBase
{
public:
    explicit TbTbGPS(int toolId);

    void OnTool(wxCommandEvent& event) override;
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnGPSEvent(GPSEvent& event);
    void OnGPSCommEvent(GPSCommEvent& event);
    void updateImage();
    // -1 for a state no rule names: the picture stays.
    static int imageKey(int gpsComm, int gpsState);

private:
    QuorDeskController* m_QuorDeskController = nullptr;
    int m_gpsState = 0;
    int m_gpsComm = 1;
};
