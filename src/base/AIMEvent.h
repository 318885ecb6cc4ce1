#pragma once

#include "base/ValueEvent.h"

class AIMEvent;
wxDECLARE_EVENT(wxEVT_AIM_EVENT, AIMEvent);

// Reserved for the AIM stream; carries no meaningful payload.
class AIMEvent : public ValueEvent<AIMEvent>
{
public:
    explicit AIMEvent(int winid = 0) : ValueEvent(winid, wxEVT_AIM_EVENT) {}

private:
    wxDECLARE_DYNAMIC_CLASS(AIMEvent);
};
