#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/windowid.h>

#include <functional>
#include <memory>

class wxWindow;

// A modal file browser as the commands that pick one file see it. The
// program's own browser implements it; tests stand in for it.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // wxID_OK when the user chose a file.
    virtual int ShowModal() = 0;
    // Folder and file name of the choice.
    virtual wxString getSelectedPath() const = 0;
};

// Builds a browser: parent, column flags (1 name, 2 size, 4 date), id,
// title, position, size and style.
using FileChooserFactory = std::function<std::unique_ptr<FileChooser>(
    wxWindow* parent, int columnFlags, wxWindowID id, const wxString& title, const wxPoint& pos,
    const wxSize& size, long style)>;
