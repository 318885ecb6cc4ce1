#pragma once

#include "projects/FileChooser.h"

// The main window's file-browser test command: pick a file, log its path.
class WinceTest
{
public:
    WinceTest() = delete;

    // Shows an "Open file" browser with all three columns and logs
    // "file=" + the chosen path; a cancelled browser logs nothing.
    static void run(wxWindow* parent, const FileChooserFactory& makeChooser);
};
