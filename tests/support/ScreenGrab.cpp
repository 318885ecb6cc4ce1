#include "support/ScreenGrab.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>

namespace gui {

wxImage grabScreen(const wxString& path)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxRemoveFile(path);
    // The path is the test's own; quoted for the shell all the same.
    wxString quoted = path;
    quoted.Replace("'", "'\\''");
    const wxString command = "import -window root 'png:" + quoted + "'";
    if (std::system(command.utf8_str()) != 0 || !wxFileExists(path)) {
        return wxImage();
    }
    return wxImage(path, wxBITMAP_TYPE_PNG);
}

} // namespace gui
