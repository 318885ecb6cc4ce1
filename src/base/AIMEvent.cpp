/*
 * Defines the AIMEvent type tag and its wx run-time class information.
 */
#include "base/AIMEvent.h"

wxDEFINE_EVENT(wxEVT_AIM_EVENT, AIMEvent);
wxIMPLEMENT_DYNAMIC_CLASS(AIMEvent, wxEvent);
