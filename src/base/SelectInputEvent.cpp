/*
 * Defines the event type and class information its header declares.
 */
#include "base/SelectInputEvent.h"

wxDEFINE_EVENT(wxEVT_SELECT_INPUT_EVENT, SelectInputEvent);
wxIMPLEMENT_DYNAMIC_CLASS(SelectInputEvent, wxEvent);
