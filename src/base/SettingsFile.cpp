#include "base/SettingsFile.h"

#include "base/AtomicFile.h"
#include "base/FileBytes.h"
#include "base/Logger.h"
#include "base/SettingsStore.h"

#include <wx/filename.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <map>
#include <unistd.h>

namespace {

// The file is the one last read or written, not replaced or touched since.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The toolkit reads a text only as far as its first NUL, and cannot write
// a character beyond Unicode (which the UTF-8 reader lets through).
bool keptWhole(const std::string& utf8, const wxString& text)
{
    if (utf8.find('\0') != std::string::npos) {
        return false;
    }
    for (const wxUniChar c : text) {
        if (c.GetValue() > 0x10FFFF) {
            return false;
        }
    }
    return true;
}

wxString canonicalPath(const wxString& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.fn_str(), resolved)) {
        return wxString(resolved, *wxConvFileName);
    }
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

std::map<wxString, std::weak_ptr<SettingsFile>>& sharedFiles()
{
    static std::map<wxString, std::weak_ptr<SettingsFile>> files;
    return files;
}

} // namespace

SettingsFile::SettingsFile() : m_config(SettingsStore::read(std::string())) {}

SettingsFile::~SettingsFile() = default;

void SettingsFile::createIfMissing(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    struct stat st;
    if (::stat(name, &st) == 0 || errno != ENOENT) {
        return;
    }
    // No O_EXCL: a link that leads nowhere yet gets its file where it
    // leads, and stays a link. Without O_TRUNC a file made meanwhile stays.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
    }
}

std::unique_ptr<SettingsFile> SettingsFile::read(const wxString& path)
{
    auto file = std::make_unique<SettingsFile>();
    file->m_path = path;
    std::string bytes;
    const wxCharBuffer name = path.fn_str();
    struct stat st;
    bool exists = ::stat(name, &st) == 0;
    if (!exists) {
        createIfMissing(path);
        exists = ::stat(name, &st) == 0;
    }
    if (exists) {
        // Not a regular file (a pipe would block the start-up): unreadable.
        // The identity noted is that of the file read.
        bool tooLarge = false;
        if (FileBytes::read(name, bytes, std::numeric_limits<size_t>::max(), tooLarge, &st)) {
            file->m_onDisk = bytes;
            file->m_stamp = st;
            file->m_known = true;
        } else {
            Logger::log(Logger::ERROR, "SettingsFile::read() cannot read %s", path);
            file->m_readable = false;
            bytes.clear();
        }
    }
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty()) {
        Logger::log(Logger::WARNING, "SettingsFile::read() %s is not UTF-8, read as ISO-8859-1",
                    path);
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
        const wxScopedCharBuffer utf8 = text.utf8_str();
        bytes.assign(utf8.data(), utf8.length());
    }
    if (!keptWhole(bytes, text)) {
        Logger::log(
            Logger::ERROR,
            "SettingsFile::read() %s holds a NUL or a character beyond Unicode, which the settings "
            "cannot keep: read up to it, never saved over",
            path);
        file->m_readable = false;
    }
    file->m_config = SettingsStore::read(bytes);
    if (file->m_config->hasRepeats()) {
        // Kept as written: a save changes only the lines of what it writes.
        Logger::log(
            Logger::WARNING,
            "SettingsFile::read() %s repeats a group or key; the last value of each key is read",
            path);
    }
    return file;
}

std::shared_ptr<SettingsFile> SettingsFile::shared(const wxString& path)
{
    createIfMissing(path);
    auto& files = sharedFiles();
    for (auto it = files.begin(); it != files.end();) {
        it = it->second.expired() ? files.erase(it) : std::next(it);
    }
    const wxString canonical = canonicalPath(path);
    std::shared_ptr<SettingsFile> file = files[canonical].lock();
    if (!file) {
        file = read(path);
        files[canonical] = file;
    }
    return file;
}

std::shared_ptr<SettingsFile> SettingsFile::reopen(const wxString& path)
{
    std::shared_ptr<SettingsFile> file = read(path);
    sharedFiles()[canonicalPath(path)] = file;
    return file;
}

bool SettingsFile::save()
{
    m_failure.clear();
    if (!m_readable) {
        m_failure = "it could not be read";
        return false;
    }
    // The rest is written all the same: it is what the user asked for too.
    wxString unwritten = m_config->takeUnwritten();
    if (!unwritten.empty()) {
        unwritten.Trim();
        unwritten.Replace("\n", ", ");
        m_failure = "it marks as fixed (\"!\") " + unwritten;
    }
    std::string bytes = m_config->savedText();
    const wxCharBuffer name = m_path.fn_str();
    struct stat now;
    if (m_known && ::stat(name, &now) == 0 && sameFile(now, m_stamp) && bytes == m_onDisk) {
        return m_failure.empty();
    }
    if (!AtomicFile::write(m_path, bytes)) {
        const int error = errno;
        m_failure = wxString(std::strerror(error), wxConvLocal);
        return false;
    }
    m_onDisk.swap(bytes);
    m_known = ::stat(name, &m_stamp) == 0;
    return m_failure.empty();
}
