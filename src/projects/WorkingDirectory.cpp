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
        Logger::log(Logger::ERROR, "Helper::initCwd() cannot change to %s", directory);
    }
    startDir() = directory;
}

void WorkingDirectory::SetCwd()
{
    if (!startDir().empty() && !wxSetWorkingDirectory(startDir())) {
        Logger::log(Logger::ERROR, "Helper::SetCwd() cannot change to %s", startDir());
    }
    Logger::log(Logger::MESSAGE, "Helper::SetCwd() CURR PATH: %s", startDir());
}

wxString WorkingDirectory::GetCwd()
{
    Logger::log(Logger::MESSAGE, "Helper::GetCwd() CURR PATH: %s", startDir());
    return startDir();
}
