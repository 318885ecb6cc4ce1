/*
 * Defines the DeviceEvent type tag and its wx run-time class information.
 */
#include "base/DeviceEvent.h"

wxDEFINE_EVENT(wxEVT_DEVICE_EVENT, DeviceEvent);
wxIMPLEMENT_DYNAMIC_CLASS(DeviceEvent, wxEvent);
