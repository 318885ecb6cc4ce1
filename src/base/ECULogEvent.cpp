/*
 * Defines the ECULogEvent type tag and its wx run-time class information.
 */
#include "base/ECULogEvent.h"

wxDEFINE_EVENT(wxEVT_ECU_LOG_EVENT, ECULogEvent);
wxIMPLEMENT_DYNAMIC_CLASS(ECULogEvent, wxEvent);
