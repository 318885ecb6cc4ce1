#pragma once

#include <wx/string.h>

class wxEvtHandler;

// What a toolbar tool needs of the window that made it: the main window's
// frame layout handler implements it. Declared here so that the tools need
// nothing of the layer above them.
class ToolBarToolHost
{
public:
    virtual ~ToolBarToolHost() = default;

    // Hands the object and text to every tool that registered code, in the
    // order the tools registered; always true.
    virtual bool SendObject(int code, wxEvtHandler* object, const wxString* text) = 0;

    // Lays the docking panes out again after a tool changed its picture.
    virtual void updateLayout() = 0;
};
