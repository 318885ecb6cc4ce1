#pragma once
// What the project-store targets share: a program folder in memory and the
// input as its main settings file.
#include "support/FuzzCheck.h"
#include "support/WorkFolder.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "projects/ProjectStore.h"
#include "projects/WorkingDirectory.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace projects_fuzz {

inline const char* const TYPES[] = {"base", "header", "config", "config_download", "firmware", "firmware_patch"};

// The item types as strings once: a narrow literal becomes a string
// through the C library's converter, and an allocation, on every use.
inline const std::vector<wxString>& types()
{
    static const std::vector<wxString> all(std::begin(TYPES), std::end(TYPES));
    return all;
}

// Once per process: quiet logs (the settings parser's own warnings too)
// and a program folder in memory.
inline void setUp()
{
    fuzzQuietStart();
    wxLog::EnableLogging(false);
    DirHelper::init(fuzzWorkFolder("projects"));
    wxFileName::Mkdir(DirHelper::getDir(DIR_CONFIG, false), 0777, wxPATH_MKDIR_FULL);
    // Crash reports go where the run was started.
    WorkingDirectory::initCwd(wxGetCwd());
}

// The input becomes orvex.cfg and the program starts on it: settings
// read, no project from the command line, the stored project current.
// False for an input far beyond any settings file, left alone.
inline bool start(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) {
        return false;
    }
    static const std::string file(ConfigHelper::getConfigFile(ConfigHelper::MAIN).fn_str());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0 && ::write(fd, data, size) == static_cast<ssize_t>(size) && ::close(fd) == 0, "input file");
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    ProjectStore::setSessionDir("default", "");
    ProjectStore::loadCurrentSession();
    return true;
}

// The projects a run looks at: the stored ones and the current one, at
// most eight.
inline wxArrayString sessions()
{
    wxArrayString names;
    ProjectStore::getGroupArray("/sessions", names);
    names.Add(ProjectStore::getCurrentSession());
    while (names.size() > 8) {
        names.RemoveAt(0);
    }
    return names;
}

} // namespace projects_fuzz
