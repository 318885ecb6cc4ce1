/*
 * Keeps one remembered start directory and moves the process back to it on request. initCwd() has
 * to run first, because until then the remembered path is empty and SetCwd() leaves the working
 * directory alone.
 */
#include "projects/WorkingDirectory.h"

#include "base/Logger.h"

#include <wx/filefn.h>

namespace {

wxString& startDir()
{
    static wxString dir;
    return dir;
}

} // namespace

void WorkingDirectory::initCwd(const wxString& directory)
{
    if (!wxSetWorkingDirectory(directory)) {
        Logger::log(Logger::ERROR, "WorkingDirectory::initCwd() cannot change to %s", directory);
    }
    // The path is stored even when the change failed, so a later SetCwd() tries it again.
    startDir() = directory;
}

void WorkingDirectory::SetCwd()
{
    if (!startDir().empty() && !wxSetWorkingDirectory(startDir())) {
        Logger::log(Logger::ERROR, "WorkingDirectory::SetCwd() cannot change to %s", startDir());
    }
    Logger::log(Logger::MESSAGE, "WorkingDirectory::SetCwd() CURR PATH: %s", startDir());
}

wxString WorkingDirectory::GetCwd()
{
    Logger::log(Logger::MESSAGE, "WorkingDirectory::GetCwd() CURR PATH: %s", startDir());
    return startDir();
}
