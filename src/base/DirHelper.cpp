/*
 * Maps folder ids to paths below one base folder, and names, sorts and lists files. init must run
 * before getDir, which otherwise finds nothing and returns an empty path. The registry has no
 * lock, so init must not overlap with lookups from other threads. Stamped names are claimed by
 * creating the file, so the file system itself settles which writer gets a name.
 */
#include "base/DirHelper.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

std::map<int, wxString>& registry()
{
    static std::map<int, wxString> r;
    return r;
}

const wxString& separator()
{
    static const wxString s(wxFileName::GetPathSeparators()[0]);
    return s;
}

// Creates the file only if it does not exist yet. Anything but "it is
// already there" ends the search too: the caller's open will report it.
enum class Reserve { Created, Exists, Failed };

Reserve reserve(const wxString& path)
{
    // O_EXCL makes the check and the creation one step, so of two threads or processes trying the
    // same path only one gets Created.
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return Reserve::Created;
    }
    return errno == EEXIST ? Reserve::Exists : Reserve::Failed;
}

} // namespace

void DirHelper::init(const wxString& baseDir)
{
    auto& r = registry();
    r.clear();
    const wxString& s = separator();
    r[DIR_BASE] = baseDir;
    r[DIR_GRAPHICS_CACHE] = baseDir + s + "graphics" + s + "cache";
    r[DIR_ICONS] = baseDir + s + "graphics" + s + "icons";
    r[DIR_GRAPHICS] = baseDir + s + "graphics";
    r[DIR_CONFIG] = baseDir + s + "config";
    r[DIR_LOGS] = baseDir + s + "logs";
}

wxString DirHelper::getDir(int id, bool withSeparator)
{
    const auto& r = registry();
    const auto it = r.find(id);
    if (it == r.end()) {
        return wxString();
    }
    return withSeparator ? it->second + separator() : it->second;
}

wxString DirHelper::getSeparator()
{
    return separator();
}

wxString DirHelper::getStampedFileName(const wxString& name, const wxString& dir, bool withTime,
                                       bool withDate)
{
    // Workers start their logs at the same moment (the raw log, the raw
    // GPS log): one name at a time, and the C library's time zone is read
    // by one of them at a time.
    static std::mutex stamping;
    std::lock_guard<std::mutex> lock(stamping);
    return getStampedFileName(name, dir, withTime, withDate, wxDateTime::Now());
}

wxString DirHelper::getStampedFileName(const wxString& name, const wxString& dir, bool withTime,
                                       bool withDate, const wxDateTime& now)
{
    wxString timeStamp;
    if (withTime) {
        timeStamp = wxString::Format("-%.2i.%.2i.%.2i", int(now.GetHour()), int(now.GetMinute()),
                                     int(now.GetSecond()));
    }
    wxString dateStamp;
    if (withDate) {
        // wxDateTime counts months from 0, hence the 1 added: March is 2 and prints as 03.
        dateStamp = wxString::Format("-%i.%.2i.%.2i", int(now.GetYear()),
                                     int(now.GetMonth()) + 1, int(now.GetDay()));
    }
    wxString base;
    wxString ext;
    // Any folder part of name is dropped, and only the last extension is split off, so the stamp
    // lands before it.
    wxFileName::SplitPath(name, nullptr, &base, &ext);
    const wxString stem = base + dateStamp + timeStamp;
    const wxString extPart = ext.empty() ? wxString() : "." + ext;

    wxString candidate = stem + extPart;
    // For raw.log at 14:07:09 on 5 March 2024 the tries are raw-2024.03.05-14.07.09.log, then the
    // same stem with -0, -1 and so on. Reserve::Failed also ends the loop, as another suffix would
    // not cure a missing folder.
    for (int k = 0;; ++k) {
        const Reserve r = reserve(dir + candidate);
        if (r != Reserve::Exists) {
            return dir + candidate;
        }
        candidate = stem + wxString::Format("-%i", k) + extPart;
    }
}

int DirHelper::compareByModificationTime(wxFileName** a, wxFileName** b)
{
    auto ticks = [](wxFileName* f) -> wxLongLong {
        wxDateTime mod;
        if (f && f->FileExists() && f->GetTimes(nullptr, &mod, nullptr) && mod.IsValid()) {
            return mod.GetValue();
        }
        // The smallest possible time makes a null, missing or unreadable file older than any real
        // one.
        return wxLongLong(wxINT64_MIN);
    };
    const wxLongLong ta = ticks(*a);
    const wxLongLong tb = ticks(*b);
    // The result is reversed to put newer files first: times 1000 and 2000 give 1, so a goes after
    // b.
    if (ta < tb) {
        return 1;
    }
    if (ta > tb) {
        return -1;
    }
    return 0;
}

wxArrayString DirHelper::listFiles(const wxString& dir, const wxString& mask, int flags)
{
    wxArrayString files;
    // A missing folder gives an empty list without an attempt to open it.
    if (wxDir::Exists(dir)) {
        wxDir::GetAllFiles(dir, &files, mask, flags);
    }
    files.Sort();
    return files;
}
