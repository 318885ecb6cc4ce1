/*
 * Makes a pseudo-terminal pair that stands in for a serial port and can be reached through a
 * symbolic link. The constructor opens both ends, makes the line raw at 9600 baud and only then
 * publishes the link, so whoever follows it finds a line that is ready. A step that fails closes
 * what was opened before it throws, since no destructor runs for an object whose constructor
 * threw.
 */
#include "SimPty.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string errorText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

int speedToBaud(speed_t speed)
{
    // A speed_t is a code that need not equal the rate, so each is mapped by hand; one outside the
    // list gives 0.
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

} // namespace

SimPty::SimPty(const std::string& linkPath)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        // The text is built before close(), which may itself change errno.
        const std::string e = errorText("cannot make a pseudo-terminal");
        if (m_master >= 0) {
            ::close(m_master);
        }
        throw std::runtime_error(e);
    }
    char name[PATH_MAX];
    if (::ptsname_r(m_master, name, sizeof(name)) != 0) {
        const std::string e = errorText("ptsname");
        ::close(m_master);
        throw std::runtime_error(e);
    }
    m_slaveName = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        const std::string e = errorText("cannot open " + m_slaveName);
        ::close(m_master);
        throw std::runtime_error(e);
    }
    // Raw from the start: a cooked line would echo the unit's own replies
    // back to it before the program has set the line up.
    termios t;
    ::tcgetattr(m_slave, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    ::tcsetattr(m_slave, TCSANOW, &t);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!linkPath.empty()) {
        struct stat st;
        // lstat() looks at the link itself; stat() would follow it to the terminal and refuse a
        // link that may be replaced.
        if (::lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            ::close(m_slave);
            ::close(m_master);
            throw std::runtime_error(linkPath + " exists and is not a link");
        }
        const std::string temp = linkPath + ".new" + std::to_string(::getpid());
        ::unlink(temp.c_str());
        // rename() swaps the new link in with one step, so the path never goes missing while an
        // old link is replaced.
        if (::symlink(m_slaveName.c_str(), temp.c_str()) != 0 || ::rename(temp.c_str(), linkPath.c_str()) != 0) {
            const std::string e = errorText("cannot link " + linkPath);
            ::unlink(temp.c_str());
            ::close(m_slave);
            ::close(m_master);
            throw std::runtime_error(e);
        }
        m_linkPath = linkPath;
    }
}

SimPty::~SimPty()
{
    if (!m_linkPath.empty()) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(m_linkPath.c_str(), target, sizeof(target) - 1);
        // Leave a link that another unit has taken over since.
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == m_slaveName) {
            ::unlink(m_linkPath.c_str());
        }
    }
    ::close(m_slave);
    ::close(m_master);
}

int SimPty::portBaud() const
{
    // Line settings belong to the terminal, not to a descriptor, so m_slave sees what was set
    // through another open.
    termios t;
    if (::tcgetattr(m_slave, &t) != 0) {
        return 0;
    }
    return speedToBaud(::cfgetospeed(&t));
}
