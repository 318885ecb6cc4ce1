/*
 * Hands the constructor's arguments straight to wxComboBox and handles no events itself, since the
 * event table is empty.
 */
#include "tools/MyComboBox.h"

wxBEGIN_EVENT_TABLE(MyComboBox, wxComboBox)
wxEND_EVENT_TABLE()

MyComboBox::MyComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, const wxArrayString& choices, long style)
    : wxComboBox(parent, id, value, pos, size, choices, style)
{
}
