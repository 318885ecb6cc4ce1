/*
 * Defines the ECUCommEvent type tag and its wx run-time class information.
 */
#include "base/ECUCommEvent.h"

wxDEFINE_EVENT(wxEVT_ECU_COMM_EVENT, ECUCommEvent);
wxIMPLEMENT_DYNAMIC_CLASS(ECUCommEvent, wxEvent);
