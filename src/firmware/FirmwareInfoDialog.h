#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class FirmwareInfo;
class wxWindow;

// "&Firmware Info": shows the identity the protocol read last (version,
// compilation time, serial number) in a modal message box. It asks the
// unit nothing; the constructor shows the box and returns once it closes.
class FirmwareInfoDialog
{
public:
    // info may be null: the box then says "Not Found FWI". The text starts
    // with message.
    FirmwareInfoDialog(wxWindow* parent, const FirmwareInfo* info, const wxString& message, const wxString& caption,
                       long style, const wxPoint& position = wxDefaultPosition);
    virtual ~FirmwareInfoDialog() = default;

    // The box's text for a record (or none) after message.
    static wxString text(const FirmwareInfo* info, const wxString& message);
};
