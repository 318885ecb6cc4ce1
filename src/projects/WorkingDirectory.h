#pragma once

#include <wx/string.h>

// The directory the program started in, which relative paths of a
// project's file list count from. Process-wide, GUI thread only.
class WorkingDirectory
{
public:
    WorkingDirectory() = delete;

    // Changes the process's working directory to directory and remembers it
    // as the start directory.
    static void initCwd(const wxString& directory);
    // Changes the working directory back to the start directory.
    static void SetCwd();
    // The start directory, not the process's current one.
    static wxString GetCwd();
};
