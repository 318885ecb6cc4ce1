#pragma once

#include <wx/string.h>

#include <memory>
#include <string>
#include <sys/stat.h>

class SettingsStore;

// One settings file held in memory: its settings object, read from the
// file, and the file as this program last read or wrote it. A save
// replaces the file atomically, and leaves a file that holds the settings
// already alone (no new file, no sync). A file that exists but could not
// be read, or holds what the settings cannot keep, is never saved over.
//
// The file is read as UTF-8, a leading byte-order mark skipped; a file
// that is not UTF-8 is read as ISO-8859-1 with a warning, so no character
// is lost.
class SettingsFile
{
public:
    // Empty settings, tied to no file.
    SettingsFile();
    ~SettingsFile();

    // The file at path, created empty first when it is missing. A file that
    // exists but cannot be read gives empty settings and an error line.
    static std::unique_ptr<SettingsFile> read(const wxString& path);
    // The one copy of the file that all its users share, so that no user's
    // save undoes another's: read when the first user asks for it, it lives
    // as long as one holds it. Users find each other by the file's
    // canonical path.
    static std::shared_ptr<SettingsFile> shared(const wxString& path);
    // The file read anew, and made the copy that users asking from now on
    // share.
    static std::shared_ptr<SettingsFile> reopen(const wxString& path);

    // Creates an empty file (permissions 0666 before the process's mask)
    // when no file of that name exists.
    static void createIfMissing(const wxString& path);

    SettingsStore& config() { return *m_config; }
    const wxString& path() const { return m_path; }
    bool isReadable() const { return m_readable; }

    // Writes the settings to the file unless it holds them already. False,
    // writing nothing, when the file is not readable, and when the write
    // failed or was refused (a file without write permission; the old file
    // is then left as it was). False too when a key written since the last
    // save could not be taken (the file marks it fixed): the rest is saved.
    bool save();
    // Why the last save failed, for the log; empty after a save that did
    // not.
    const wxString& failure() const { return m_failure; }

private:
    wxString m_path;
    std::unique_ptr<SettingsStore> m_config;
    bool m_readable = true;
    wxString m_failure;
    // The bytes last read or written, and the file's identity then.
    std::string m_onDisk;
    bool m_known = false;
    struct stat m_stamp = {};
};
