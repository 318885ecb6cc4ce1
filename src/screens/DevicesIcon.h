#pragma once

#include "screens/QuorToolIconBase.h"

#include <map>
#include <memory>

class DeviceEvent;
class ECUCommEvent;

// Which unit is attached and whether the ECU port is open: red "N/A" at
// start and with the port open but no unit known, white "N/A" with the
// port closed, green "N3", "TRL" or "ARM" for the unit. A click takes the
// ECU link offline or back online; the picture follows the controller's
// events.
class DevicesIcon : public QuorToolIconBase
{
public:
    DevicesIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos);
    ~DevicesIcon() override;

    void initLayer() override;
    void SetQuorDeskController(QuorDeskController* controller);

    int getState() const { return m_state; }

private:
    void OnDeviceEvent(DeviceEvent& event);
    void OnECUCommEvent(ECUCommEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void update();

    std::map<int, std::unique_ptr<wxBitmapLayer>> m_normalLayers;
    std::map<int, std::unique_ptr<wxBitmapLayer>> m_pressedLayers;
    int m_state = 0;
    int m_deviceType = -1;
    int m_ecuCommState = -1;
    QuorDeskController* m_QuorDeskController = nullptr;

    wxDECLARE_EVENT_TABLE();
};
