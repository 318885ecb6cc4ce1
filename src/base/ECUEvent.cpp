/*
 * Defines the ECUEvent type and words its payload for display; a serial error or unknown code
 * reads as not connected.
 */
#include "base/ECUEvent.h"

wxDEFINE_EVENT(wxEVT_ECU_EVENT, ECUEvent);
wxIMPLEMENT_DYNAMIC_CLASS(ECUEvent, wxEvent);

wxString ECUEvent::getStateText() const
{
    switch (getValue()) {
    case RUNNING:
        return "ECU connected!";
    case BOOT:
        return "ECU in boot mode!";
    case AIM:
        return "ECU in AIM mode!";
    default:
        return "ECU not connected!";
    }
}
