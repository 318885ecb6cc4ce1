#pragma once

#include <wx/string.h>

class wxWindow;

// Tells the tuner why edits were not stored: one error box per window,
// shown once the handler that refused them has returned, whatever number
// of fields or cells were refused in it.
class RefusalNotice
{
public:
    RefusalNotice() = delete;

    // Queues why (once) for the box of the window's top-level parent; the
    // box carries that window's title.
    static void tell(wxWindow* window, const wxString& why);
    // A box is queued for the window's top-level parent.
    static bool isWaiting(wxWindow* window);
};
