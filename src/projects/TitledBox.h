#pragma once

#include <wx/string.h>

class wxStaticBoxSizer;
class wxWindow;

// The titled frame around a settings panel's content: bold black title.
class TitledBox
{
public:
    TitledBox() = delete;

    // A static-box sizer for parent. Only the title is bold: the box's
    // own font would reach every control inside it on GTK.
    static wxStaticBoxSizer* create(wxWindow* parent, const wxString& title, int orient);
};
