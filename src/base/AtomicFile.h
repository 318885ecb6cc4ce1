#pragma once

#include <wx/string.h>

#include <string>

// Replaces a file's content in one step, so a failed or interrupted write
// never leaves a half-written file behind.
class AtomicFile
{
public:
    AtomicFile() = delete;

    // Writes bytes to a temporary file beside fileName, flushes it to disk
    // and renames it over fileName, keeping the old file's permissions and
    // writing through links to the file they name (made there when the last
    // link leads nowhere yet). A file that may not be written (no write
    // permission, read-only for everyone) is refused with EACCES. False,
    // with the old file untouched and errno telling why, on failure.
    static bool write(const wxString& fileName, const std::string& bytes);
};
