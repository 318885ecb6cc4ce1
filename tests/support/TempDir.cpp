/*
 * Gives a test a fresh folder that is deleted with its contents when the object dies, and helpers
 * to fill it and read files back.
 */
#include "support/TempDir.h"

#include "base/DirHelper.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so the string must
    // be writable.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/orvex-test-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = wxString::FromUTF8(tmpl.c_str());
}

TempDir::~TempDir()
{
    wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::file(const wxString& name) const
{
    return m_path + "/" + name;
}

wxString TempDir::write(const wxString& name, const std::string& bytes) const
{
    const wxString p = file(name);
    // The name may hold subfolders: "a/b.txt" creates a first.
    wxFileName::Mkdir(wxFileName(p).GetPath(), 0777, wxPATH_MKDIR_FULL);
    std::ofstream out(p.fn_str(), std::ios::binary);
    out << bytes;
    return p;
}

void TempDir::makeProgramFolder() const
{
    // Comes first, as the getDir calls below depend on the root set here.
    DirHelper::init(m_path);
    for (int id : {DIR_GRAPHICS_CACHE, DIR_LOGS, DIR_GRAPHICS, DIR_CONFIG, DIR_ICONS}) {
        wxFileName::Mkdir(DirHelper::getDir(id, false), 0777, wxPATH_MKDIR_FULL);
    }
}

// A file that cannot be opened reads as an empty string.
std::string readFileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
