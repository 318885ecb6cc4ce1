/*
 * Defines the event's type tag and run-time class information.
 */
#include "core/QuorControlEvent.h"

wxDEFINE_EVENT(wxEVT_QUOR_CONTROL, QuorControlEvent);
// Creation by class name relies on winid's default argument.
wxIMPLEMENT_DYNAMIC_CLASS(QuorControlEvent, wxEvent);
