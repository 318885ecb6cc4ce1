#pragma once

#include "base/ValueEvent.h"

class DeviceEvent;
wxDECLARE_EVENT(wxEVT_DEVICE_EVENT, DeviceEvent);

// The device code of the connected unit (1 N3, 2 Tirel, 3 ARM), -1 after a serial error.
class DeviceEvent : public ValueEvent<DeviceEvent>
{
public:
    explicit DeviceEvent(int winid = 0) : ValueEvent(winid, wxEVT_DEVICE_EVENT) {}

private:
    wxDECLARE_DYNAMIC_CLASS(DeviceEvent);
};
