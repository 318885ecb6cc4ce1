#include "base/AtomicFile.h"

#include "base/UnicodeHelper.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool AtomicFile::write(const wxString& fileName, const std::string& bytes)
{
    if (fileName.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string target = UnicodeHelper::fileName(fileName);
    struct stat st;
    // Only a link as the last name needs resolving: a linked folder on
    // the way leads the rename where it leads the name, and resolving each
    // name costs a system call.
    bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        exists = ::stat(target.c_str(), &st) == 0;
        if (exists && S_ISREG(st.st_mode)) {
            // Write through a link to the file it names, not over the link.
            char resolved[PATH_MAX];
            if (::realpath(target.c_str(), resolved)) {
                target = resolved;
            }
        }
    }
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : 0644;
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}
