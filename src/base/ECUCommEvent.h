#pragma once

#include "base/ValueEvent.h"

class ECUCommEvent;
wxDECLARE_EVENT(wxEVT_ECU_COMM_EVENT, ECUCommEvent);

// Communication with the unit switched on (1) or off (0).
class ECUCommEvent : public ValueEvent<ECUCommEvent>
{
public:
    explicit ECUCommEvent(int winid = 0) : ValueEvent(winid, wxEVT_ECU_COMM_EVENT) {}

private:
    wxDECLARE_DYNAMIC_CLASS(ECUCommEvent);
};
