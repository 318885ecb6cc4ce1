#include "base/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileBytes::read(const char* fileName, std::string& data, size_t maxSize, bool& tooLarge,
                     struct stat* info)
{
    tooLarge = false;
    // Non-blocking, so that opening a FIFO cannot hang; only regular files
    // are read.
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        // errno tells why, a folder as a folder.
        const int err = !known ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        errno = err;
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxSize) {
        tooLarge = true;
        ::close(fd);
        return false;
    }
    data.clear();
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            data.clear();
            return false;
        }
        if (n == 0) {
            break;
        }
        data.append(buf, static_cast<size_t>(n));
        // The file may have grown since its size was taken.
        if (data.size() > maxSize) {
            tooLarge = true;
            ::close(fd);
            data.clear();
            return false;
        }
    }
    ::close(fd);
    if (info != nullptr) {
        *info = st;
    }
    return true;
}
