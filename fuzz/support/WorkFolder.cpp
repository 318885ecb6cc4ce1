/*
 * Makes one temporary folder on the first call and returns that same path afterwards, whatever
 * name later calls pass.
 */
#include "support/WorkFolder.h"

#include <wx/filename.h>

#include <cstdlib>

const std::string& fuzzWorkFolder(const char* name)
{
    static const std::string folder = [name] {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string path = std::string(base) + "/orvex-fuzz-" + name + "-XXXXXX";
            if (::mkdtemp(path.data()) != nullptr) {
                return path;
            }
        }
        std::abort();
    }();
    // Registered once folder is built, so at exit this runs before the string it reads is
    // destroyed.
    static const bool removedAtExit = std::atexit([] {
        wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
    }) == 0;
    (void)removedAtExit;
    return folder;
}
