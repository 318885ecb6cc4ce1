/*
 * Asks for a folder, gathers the text logs below it and feeds them to a single parser that the
 * caller then owns. The listing decides by extension first and opens a file only when a .log or
 * .csv name needs its opening bytes checked. No state is kept between calls.
 */
#include "tools/RaceLogFolder.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "expr/QUORLogParser.h"
#include "projects/WindowHooks.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstring>
#include <fstream>

namespace {

// The first line of every text log the workstation writes.
const char MARKER[] = "#orVEX";

bool beginsWithMarker(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    char head[sizeof MARKER - 1] = {};
    // A file that cannot be opened or holds fewer than six bytes fails the read, so it counts as
    // not marked.
    return in.read(head, sizeof head) && std::memcmp(head, MARKER, sizeof head) == 0;
}

} // namespace

wxArrayString RaceLogFolder::listLogs(const wxString& folder)
{
    wxArrayString logs;
    for (const wxString& path : DirHelper::listFiles(folder, "*", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN)) {
        const wxString extension = wxFileName(path).GetExt();
        if (extension == "xls" || ((extension == "log" || extension == "csv") && beginsWithMarker(path))) {
            logs.Add(path);
        }
    }
    return logs;
}

wxString RaceLogFolder::noLogText(const wxString& folder)
{
    return "No text log in " + folder + "\n(*.xls, or a .log or .csv log this program wrote)";
}

std::unique_ptr<QUORLogParser> RaceLogFolder::chooseAndRead(wxWindow* parent, const wxString& message,
                                                            const wxString& startPath, wxString& folder)
{
    folder = WindowHooks::selectDirectory(parent, message, startPath, DirHelper::getDir(DIR_BASE, false), false);
    if (folder.empty()) {
        return nullptr;
    }
    auto parser = std::make_unique<QUORLogParser>();
    // The folder stays set here, so a null result with a non-empty folder means that no log was
    // found, not a cancel.
    if (parser->parseFiles(listLogs(folder)) == 0) {
        Logger::log(Logger::MESSAGE, "RaceLogFolder: no text log in %s", folder);
        return nullptr;
    }
    return parser;
}
