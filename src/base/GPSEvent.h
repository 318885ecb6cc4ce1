#pragma once

#include "base/ValueEvent.h"

class GPSEvent;
wxDECLARE_EVENT(wxEVT_GPS_EVENT, GPSEvent);

// The GPS state: 0 no port or serial error, 1 fixes arriving, 2 no valid data.
class GPSEvent : public ValueEvent<GPSEvent>
{
public:
    explicit GPSEvent(int winid = 0) : ValueEvent(winid, wxEVT_GPS_EVENT) {}

private:
    wxDECLARE_DYNAMIC_CLASS(GPSEvent);
};
