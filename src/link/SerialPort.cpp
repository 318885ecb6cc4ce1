/*
 * Opens a tty non-blocking and moves bytes over it under deadlines. open() locks the device, sets
 * up the line and stores the descriptor last; close() releases it but leaves the rate for the next
 * open. Both read() and write() try the system call first and turn to waitFor() when no data or
 * room is there, so deadlines, hang-ups and interrupts are handled in one place. interrupt() sets
 * an atomic flag and signals an eventfd that waitFor() polls beside the port. Reads and writes
 * also record the times from which lastTraffic() tells how long the line has been quiet.
 */
#include "link/SerialPort.h"

#include "base/LineTime.h"
#include "base/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// USB-serial drivers hold received bytes up to a latency timer (16 ms on
// the common FTDI chips) unless asked for low latency, and a request and
// its reply would wait that long each. Pseudo-terminals and drivers without
// the setting refuse it; the port works either way. 0, or why it was
// refused.
int requestLowLatency(int fd)
{
    // The current settings are read first, so that writing them back changes the one flag and
    // nothing else.
    serial_struct s{};
    if (::ioctl(fd, TIOCGSERIAL, &s) != 0) {
        // EIO stands in for an errno of 0, because 0 means success to the caller.
        return errno ? errno : EIO;
    }
    if ((s.flags & ASYNC_LOW_LATENCY) != 0) {
        return 0;
    }
    s.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &s) == 0 ? 0 : (errno ? errno : EIO);
}

// The outcome in the log, once: a port is opened again after every
// failure. key is what was logged last.
void logLowLatency(const std::string& device, int refused, std::string& key)
{
    // Device and answer together form the key, so a reopened port stays silent until either of
    // them changes.
    const std::string now = device + ":" + std::to_string(refused);
    if (now == key) {
        return;
    }
    key = now;
    if (refused == 0) {
        Logger::log(Logger::MESSAGE, "SerialPort: %s: low latency on", wxString(device));
    } else {
        Logger::log(Logger::MESSAGE, "SerialPort: %s: low latency not available (%s), the port works without it",
                    wxString(device), wxString(std::strerror(refused)));
    }
}

} // namespace

// If eventfd fails, m_wakeFd stays negative: waits then poll the port alone and notice an
// interrupt just before or after a poll, not during it.
SerialPort::SerialPort() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SerialPort::~SerialPort()
{
    close();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

void SerialPort::interrupt(bool on)
{
    // The flag changes before the eventfd is touched: a wait woken by the write must already find
    // it set, or it would go back to polling.
    m_interrupted = on;
    if (m_wakeFd < 0) {
        return;
    }
    if (on) {
        const uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    } else {
        // One read resets the eventfd's counter to zero, however many times the interrupt was
        // switched on.
        uint64_t count = 0;
        (void)!::read(m_wakeFd, &count, sizeof count);
    }
}

std::string SerialPort::deviceName(const std::string& portName)
{
    // At most three digits pass the length test, so stoi cannot overflow. COM3 becomes /dev/ttyS2,
    // while COM0 and COM1a are returned unchanged.
    if (portName.size() > 3 && portName.size() <= 6 && strncasecmp(portName.c_str(), "COM", 3) == 0) {
        const std::string digits = portName.substr(3);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const int n = std::stoi(digits);
            if (n >= 1) {
                return "/dev/ttyS" + std::to_string(n - 1);
            }
        }
    }
    return portName;
}

bool SerialPort::toSpeed(int baud, unsigned int& speed)
{
    switch (baud) {
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
    }
}

bool SerialPort::isSupportedBaud(int baud)
{
    unsigned int speed;
    return toSpeed(baud, speed);
}

int SerialPort::open(const std::string& portName, int baud)
{
    close();
    // An unsupported rate is ignored and the one set before stays in force.
    if (isSupportedBaud(baud)) {
        m_baud = baud;
    }
    const std::string device = deviceName(portName);
    if (device.empty()) {
        m_lastError = "no port name";
        return -ENOENT;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier and lets reads and writes return at
    // once, leaving the waiting to ppoll. O_NOCTTY keeps the port from becoming the process's
    // controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        m_lastError = device + ": " + (err == EBUSY ? std::string("in use") : std::string(std::strerror(err)));
        return -err;
    }
    auto fail = [&](const char* what) {
        // errno is saved first, since building the text and the calls that release the device may
        // overwrite it.
        const int err = errno;
        m_lastError = device + ": " + what + ": " + std::strerror(err);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return -(err ? err : EIO);
    };
    // flock holds even against root, whom TIOCEXCL lets through, so the
    // GPS port can never share the ECU's device.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return fail("in use");
    }
    termios t;
    if (::tcgetattr(fd, &t) != 0) {
        return fail("not a serial device");
    }
    ::ioctl(fd, TIOCEXCL);
    ::cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    unsigned int speed = B9600;
    toSpeed(m_baud, speed);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        return fail("cannot set line");
    }
    logLowLatency(device, requestLowLatency(fd), m_lowLatencyLogged);
    ::tcflush(fd, TCIOFLUSH);
    // Set after the last step that can fail, so a failed open leaves the port closed.
    m_fd = fd;
    m_lineFreeAt = Clock::now();
    m_lastByteAt = m_lineFreeAt;
    m_lastError.clear();
    return 0;
}

void SerialPort::close()
{
    if (m_fd < 0) {
        return;
    }
    ::ioctl(m_fd, TIOCNXCL);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

int SerialPort::setBaudRate(int baud)
{
    unsigned int speed;
    // Tested before m_baud is stored, so a refused rate changes nothing.
    if (!toSpeed(baud, speed)) {
        return -EINVAL;
    }
    m_baud = baud;
    if (m_fd < 0) {
        return 0;
    }
    termios t;
    if (::tcgetattr(m_fd, &t) != 0) {
        return -errno;
    }
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    return ::tcsetattr(m_fd, TCSANOW, &t) == 0 ? 0 : -errno;
}

SerialPort::Clock::duration SerialPort::charTime(int baud)
{
    if (baud <= 0) {
        baud = 9600;
    }
    // Ten bits in nanoseconds: 10000000000 / 9600 is 1041666 ns, about 1.04 ms before scaling. The
    // LL is needed because the dividend exceeds 32 bits.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10000000000LL / baud))
           * LineTime::scale();
}

timespec SerialPort::timeLeft(Clock::time_point deadline)
{
    auto left = deadline - Clock::now();
    if (left < Clock::duration::zero()) {
        // ppoll rejects a negative time-out, so a passed deadline becomes a zero one that polls
        // once without blocking.
        left = Clock::duration::zero();
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

SerialPort::Wait SerialPort::waitFor(short events, Clock::time_point deadline) const
{
    for (;;) {
        if (m_interrupted) {
            return TIMED_OUT;
        }
        pollfd polled[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        pollfd& p = polled[0];
        const timespec ts = timeLeft(deadline);
        const int r = ::ppoll(polled, m_wakeFd >= 0 ? 2 : 1, &ts, nullptr);
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FAILED;
        }
        if (r == 0) {
            // Waking early counts as READY: the caller tries its read or write again and comes
            // back with the same deadline.
            return Clock::now() >= deadline ? TIMED_OUT : READY;
        }
        if (m_interrupted) {
            return TIMED_OUT;
        }
        if (p.revents == 0) {
            // Woken for an interrupt already taken back.
            continue;
        }
        // A hung-up line (the device is gone) also polls readable, and
        // with VMIN 0 its reads answer 0 like a quiet line's: without this
        // a read would spin until the device came back.
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            return FAILED;
        }
        if (p.revents & events) {
            return READY;
        }
        return FAILED;
    }
}

int SerialPort::read(unsigned char* buffer, size_t length, Clock::time_point deadline)
{
    ReadRule rule;
    // With quiet and bridge left at zero, the read ends at a full buffer, the deadline, an
    // interrupt or a failure.
    rule.expected = length;
    return read(buffer, length, deadline, rule);
}

int SerialPort::pending() const
{
    int n = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &n) != 0) {
        return 0;
    }
    return n;
}

int SerialPort::read(unsigned char* buffer, size_t maximum, Clock::time_point deadline, const ReadRule& rule)
{
    if (m_fd < 0) {
        return -1;
    }
    const size_t expected = std::min(rule.expected, maximum);
    const Clock::time_point start = Clock::now();
    size_t got = 0;
    Clock::time_point lastByte = start;
    m_firstByteAt = Clock::time_point{};
    // The tests for the first byte must run before got is raised.
    const auto take = [&](ssize_t n) {
        if (got == 0) {
            m_firstByteAt = Clock::now();
        }
        // With start at 0, deadline at 50 and firstByteBy at 120 ms, a first byte at 100 moves the
        // deadline to 150; one at 10 moves it to 60.
        if (got == 0 && rule.firstByteBy > deadline) {
            // The time-out runs from the first byte of a late reply.
            deadline = m_firstByteAt + (deadline - start);
        }
        got += static_cast<size_t>(n);
        m_received += static_cast<uint64_t>(n);
        lastByte = Clock::now();
        m_lastByteAt = lastByte;
    };
    while (got < maximum) {
        // Reading comes before waiting, so bytes already queued are taken even when the deadline
        // has passed.
        const ssize_t n = ::read(m_fd, buffer + got, maximum - got);
        if (n > 0) {
            take(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN and a read of 0 both mean that nothing is there yet and fall through to the wait.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return got > 0 ? static_cast<int>(got) : -1;
        }
        Clock::time_point until = deadline;
        if (got == 0 && rule.firstByteBy > deadline) {
            until = rule.firstByteBy;
        } else if (got >= expected && rule.quiet > Clock::duration::zero()) {
            // With the last byte at 30, quiet 2 and the deadline at 50 ms, the read ends at 32, or
            // at 50 under toDeadline.
            const auto quietEnd = lastByte + rule.quiet;
            if (rule.toDeadline) {
                until = std::max(deadline, quietEnd);
            } else {
                until = std::min(deadline, quietEnd);
            }
        } else if (got > 0 && got < expected && rule.bridge > Clock::duration::zero()) {
            // With the deadline at 50 and bridge 20 ms, a last byte at 45 allows waiting until 65;
            // one at 60 would allow 80 but is capped at 70.
            until = std::min(std::max(deadline, lastByte + rule.bridge), deadline + rule.bridge);
        }
        const Wait w = waitFor(POLLIN, until);
        // An interrupt arrives here as TIMED_OUT too, so the bytes read so far are returned,
        // possibly 0.
        if (w == TIMED_OUT) {
            break;
        }
        if (w == FAILED) {
            // A hung-up line reads 0 forever: say so once.
            const ssize_t m = ::read(m_fd, buffer + got, maximum - got);
            if (m > 0) {
                take(m);
                continue;
            }
            return got > 0 ? static_cast<int>(got) : -1;
        }
    }
    return static_cast<int>(got);
}

int SerialPort::write(const unsigned char* data, size_t length, Clock::time_point deadline)
{
    if (m_fd < 0) {
        return -1;
    }
    // Taken before the first byte goes out, so time spent writing and draining counts towards the
    // line time: 10 bytes at 9600 baud are due about 10.4 ms after start, unscaled.
    const Clock::time_point start = Clock::now();
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(m_fd, data + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // An error is not reported as such: the caller sees a count below length.
            break;
        }
        if (waitFor(POLLOUT, deadline) != READY) {
            break;
        }
    }
    if (done > 0) {
        while (::tcdrain(m_fd) != 0 && errno == EINTR) {
        }
        // The driver may hand the bytes on at once (a pseudo-terminal
        // always does); the caller's reply time-outs start when they are
        // on the line.
        m_lineFreeAt = std::max(start, m_lineFreeAt) + charTime() * static_cast<long>(done);
        std::this_thread::sleep_until(m_lineFreeAt);
    }
    return static_cast<int>(done);
}
