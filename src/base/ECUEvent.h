#pragma once

#include "base/ValueEvent.h"

class ECUEvent;
wxDECLARE_EVENT(wxEVT_ECU_EVENT, ECUEvent);

// The unit's state: 0 not connected, 1 application running, 2 boot loader,
// 3 AIM stream; -1 after a serial error.
class ECUEvent : public ValueEvent<ECUEvent>
{
public:
    explicit ECUEvent(int winid = 0) : ValueEvent(winid, wxEVT_ECU_EVENT) {}

    enum Code { NOT_CONNECTED = 0, RUNNING = 1, BOOT = 2, AIM = 3, SERIAL_ERROR = -1 };

    // The text the status bar shows for the payload.
    wxString getStateText() const;

private:
    wxDECLARE_DYNAMIC_CLASS(ECUEvent);
};
