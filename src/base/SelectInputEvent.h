#pragma once

#include "base/ValueEvent.h"

class SelectInputEvent;
wxDECLARE_EVENT(wxEVT_SELECT_INPUT_EVENT, SelectInputEvent);

// The input type of the real-time input that was made current.
class SelectInputEvent : public ValueEvent<SelectInputEvent>
{
public:
    explicit SelectInputEvent(int winid = 0) : ValueEvent(winid, wxEVT_SELECT_INPUT_EVENT) {}

private:
    wxDECLARE_DYNAMIC_CLASS(SelectInputEvent);
};
