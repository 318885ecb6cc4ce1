/*
 * Defines the GPSEvent type tag and its wx run-time class information.
 */
#include "base/GPSEvent.h"

wxDEFINE_EVENT(wxEVT_GPS_EVENT, GPSEvent);
wxIMPLEMENT_DYNAMIC_CLASS(GPSEvent, wxEvent);
