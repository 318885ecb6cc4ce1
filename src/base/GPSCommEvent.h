#pragma once

#include "base/ValueEvent.h"

class GPSCommEvent;
wxDECLARE_EVENT(wxEVT_GPS_COMM_EVENT, GPSCommEvent);

// Communication with the GPS receiver switched on (1) or off (0).
class GPSCommEvent : public ValueEvent<GPSCommEvent>
{
public:
    explicit GPSCommEvent(int winid = 0) : ValueEvent(winid, wxEVT_GPS_COMM_EVENT) {}

private:
    wxDECLARE_DYNAMIC_CLASS(GPSCommEvent);
};
