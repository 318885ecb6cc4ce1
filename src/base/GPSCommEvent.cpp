/*
 * Defines the GPSCommEvent type tag and its wx run-time class information.
 */
#include "base/GPSCommEvent.h"

wxDEFINE_EVENT(wxEVT_GPS_COMM_EVENT, GPSCommEvent);
wxIMPLEMENT_DYNAMIC_CLASS(GPSCommEvent, wxEvent);
