#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <time.h>

// Our own serial device over POSIX termios, in place of a serial library:
// raw 8N1, no flow control, taken exclusively. Every wait is a monotonic
// deadline polled with ppoll.
class SerialPort
{
public:
    using Clock = std::chrono::steady_clock;

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // "COMn" (n from 1) is /dev/ttyS(n-1); any other name is a device path.
    static std::string deviceName(const std::string& portName);
    static bool isSupportedBaud(int baud);

    // 0, or -errno when the device cannot be opened, set up or locked
    // (busy). Flushes both directions once the line is set up.
    int open(const std::string& portName, int baud);
    bool isOpen() const { return m_fd >= 0; }
    void close();
    // Applies the rate when open and keeps it for the next open.
    int setBaudRate(int baud);
    int getBaudRate() const { return m_baud; }
    // The last open failure's text.
    const std::string& lastError() const { return m_lastError; }

    // How a read of a reply decides that it has ended.
    struct ReadRule
    {
        // The bytes of a whole reply.
        size_t expected = 0;
        // Once expected bytes are in, back after the line stayed quiet this
        // long (zero: only at maximum or the deadline).
        Clock::duration quiet = Clock::duration::zero();
        // Never back before the deadline.
        bool toDeadline = false;
        // A reply begun but short of expected is waited for past the
        // deadline while the line pauses for less than bridge (until
        // deadline + bridge at most).
        Clock::duration bridge = Clock::duration::zero();
        // While nothing has arrived the read waits until then (when later
        // than the deadline); the first byte then starts the time-out
        // afresh.
        Clock::time_point firstByteBy{};
    };

    // Until length bytes are in or the deadline: the count, or -1 on a
    // read error before any byte arrived.
    int read(unsigned char* buffer, size_t length, Clock::time_point deadline);
    // Up to maximum bytes by the rule.
    int read(unsigned char* buffer, size_t maximum, Clock::time_point deadline, const ReadRule& rule);
    // Writes until all bytes are taken or the deadline, then returns no
    // sooner than the bytes' line time: the number written.
    int write(const unsigned char* data, size_t length, Clock::time_point deadline);

    // While on, every wait of the port ends at once, also one in progress
    // on another thread (reads return what they have, writes what went
    // out): another thread is taking the line over. Safe from any thread.
    void interrupt(bool on);
    bool isInterrupted() const { return m_interrupted.load(); }

    // When the last read took its first byte (the epoch when it took none).
    Clock::time_point firstByteAt() const { return m_firstByteAt; }
    // Bytes received and not read yet (0 when closed).
    int pending() const;
    // Every byte read off the line since the port was made.
    uint64_t received() const { return m_received; }
    // When a byte last arrived or the last written byte left: the line has
    // been quiet since.
    Clock::time_point lastTraffic() const { return std::max(m_lastByteAt, m_lineFreeAt); }

    // One character (start, 8 data, stop bits) at the current rate, or at
    // baud (9600 for a rate that is not one), on a line slowed by LineTime.
    Clock::duration charTime() const { return charTime(m_baud); }
    static Clock::duration charTime(int baud);
    // The time left until deadline as ppoll takes it; zero once it passed.
    static timespec timeLeft(Clock::time_point deadline);

private:
    enum Wait { READY, TIMED_OUT, FAILED };
    Wait waitFor(short events, Clock::time_point deadline) const;
    static bool toSpeed(int baud, unsigned int& speed);

    int m_fd = -1;
    int m_baud = 9600;
    std::atomic<bool> m_interrupted{false};
    // Readable while interrupted: wakes a wait in progress.
    int m_wakeFd = -1;
    Clock::time_point m_lineFreeAt{};
    Clock::time_point m_lastByteAt{};
    Clock::time_point m_firstByteAt{};
    uint64_t m_received = 0;
    std::string m_lastError;
    // The low-latency outcome logged last (device and answer).
    std::string m_lowLatencyLogged;
};
