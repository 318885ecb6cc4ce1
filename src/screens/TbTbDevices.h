#pragma once

#include "screens/QuorToolBarToolBase.h"

class DeviceEvent;
class ECUCommEvent;

// "Devices": which unit is attached to the ECU port (N3, Tirel, ARM, an
// unknown device) or that the link is offline; a click switches the link.
class TbTbDevices : public QuorToolBarToolBase
{
public:
    explicit TbTbDevices(int toolId);

    void OnTool(wxCommandEvent& event) override;
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnDeviceEvent(DeviceEvent& event);
    void OnECUCommEvent(ECUCommEvent& event);
    void updateImage();
    // The image key for the last link and device reports.
    static int imageKey(int ecuComm, int deviceType);

private:
    int m_deviceType = -1;
    // Not 0 until the first report, so a device reported first shows.
    int m_ecuComm = -1;
    QuorDeskController* m_QuorDeskController = nullptr;
};
