/*
 * Defines the event type and the wx class information for RTDataInputSourceEvent.
 */
#include "core/RTDataInputSourceEvent.h"

wxDEFINE_EVENT(wxEVT_RTDATA_INPUT_SOURCE, RTDataInputSourceEvent);
wxIMPLEMENT_DYNAMIC_CLASS(RTDataInputSourceEvent, wxEvent);
