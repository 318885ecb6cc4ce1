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

// The file a name leads to through links, also where the last link leads
// nowhere yet: the file is then made there and the links stay. Only links
// as the last name need following: a linked folder on the way leads the
// rename where it leads the name.
bool resolveLinks(std::string name, std::string& target)
{
    // As many links as the system follows in one path.
    constexpr int MOST_LINKS = 40;
    for (int followed = 0; followed <= MOST_LINKS; ++followed) {
        struct stat st;
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = name;
            return true;
        }
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), to.data(), to.size());
        if (n < 0) {
            return false;
        }
        to.resize(static_cast<size_t>(n));
        const size_t slash = name.rfind('/');
        name = to.compare(0, 1, "/") == 0 || slash == std::string::npos ? to : name.substr(0, slash + 1) + to;
    }
    errno = ELOOP;
    return false;
}

} // namespace

bool AtomicFile::write(const wxString& fileName, const std::string& bytes)
{
    if (fileName.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string target;
    if (!resolveLinks(UnicodeHelper::fileName(fileName), target)) {
        return false;
    }
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // The rename needs only the folder's permission: a file the user made
    // read-only is refused here, also for root, whom the system lets write.
    if (exists && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        errno = EACCES;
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
