#pragma once

#include <wx/string.h>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& path() const { return m_path; }
    // path + "/" + name
    wxString file(const wxString& name) const;
    // Writes bytes to a file in the folder and returns its path.
    wxString write(const wxString& name, const std::string& bytes) const;
    // Creates the program folder layout (config, logs, graphics, ...) and
    // points the directory registry at it.
    void makeProgramFolder() const;

private:
    wxString m_path;
};

std::string readFileBytes(const wxString& path);
