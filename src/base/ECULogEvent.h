/*
 * Declares an event with its own type tag; the class is named first because the tag's declaration
 * needs it.
 */
#pragma once

#include "base/ValueEvent.h"

class ECULogEvent;
wxDECLARE_EVENT(wxEVT_ECU_LOG_EVENT, ECULogEvent);

// Raw logging switched on (1) or off (0).
class ECULogEvent : public ValueEvent<ECULogEvent>
{
public:
    explicit ECULogEvent(int winid = 0) : ValueEvent(winid, wxEVT_ECU_LOG_EVENT) {}

private:
    wxDECLARE_DYNAMIC_CLASS(ECULogEvent);
};
