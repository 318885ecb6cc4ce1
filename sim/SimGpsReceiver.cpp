/*
 * Plays NMEA sentences out on a pseudo-terminal at the pace of a serial line. A worker thread asks
 * the sentence source for a burst, stamps every byte with the time it would have left the line and
 * queues it; the queue is written out as those times pass, turned to noise if the reader's port
 * runs at another rate. One mutex guards the source, the queue and the counters, and the thread
 * lets go of it while it waits. A separate parser turns command-line arguments into the options
 * used at construction.
 */
#include "SimGpsReceiver.h"

#include "SimPty.h"
#include "SimThreadPriority.h"
#include "base/LineTime.h"
#include "link/SerialPort.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

SimGpsReceiver::SimGpsReceiver(const Options& options)
    : m_baud(options.baud), m_source(options.source)
{
    // m_source is already built here, so an unreadable replay file throws before the rate is
    // looked at, and a refused rate throws before a pseudo-terminal is made.
    if (!SerialPort::isSupportedBaud(m_baud)) {
        throw std::invalid_argument("unsupported rate " + std::to_string(m_baud));
    }
    m_pty = std::make_unique<SimPty>(options.linkPath);
}

SimGpsReceiver::~SimGpsReceiver()
{
    // Destroying a std::thread that is still joinable ends the program, and the worker uses m_pty,
    // so it is joined first.
    stop();
}

void SimGpsReceiver::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second start is ignored while the thread exists; assigning over a joinable std::thread
    // would terminate the process.
    if (m_thread.joinable()) {
        return;
    }
    m_stopRequested = false;
    m_thread = std::thread([this] { run(); });
}

void SimGpsReceiver::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable()) {
            return;
        }
        m_stopRequested = true;
    }
    // The lock is released before the join: run needs m_mutex to return from its wait and see
    // m_stopRequested, so joining with it held would deadlock.
    m_wake.notify_all();
    m_thread.join();
}

const std::string& SimGpsReceiver::deviceName() const
{
    return m_pty->slaveName();
}

const std::string& SimGpsReceiver::linkPath() const
{
    return m_pty->linkPath();
}

int SimGpsReceiver::portBaud() const
{
    return m_pty->portBaud();
}

void SimGpsReceiver::setScenario(SimNmeaSource::Scenario scenario)
{
    // Bytes already queued still go out under the old scenario; the thread is not woken.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_source.setScenario(scenario);
}

SimNmeaSource::Scenario SimGpsReceiver::scenario() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source.scenario();
}

uint32_t SimGpsReceiver::epochsSent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_epochs;
}

uint64_t SimGpsReceiver::bytesSent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

// Called from run with m_mutex held. Due times do not decrease along the queue, so the loop can
// stop at the first byte that lies ahead.
void SimGpsReceiver::sendDue(Clock::time_point now)
{
    std::string chunk;
    while (!m_out.empty() && m_out.front().due <= now) {
        chunk.push_back(static_cast<char>(m_out.front().byte));
        m_out.pop_front();
    }
    if (chunk.empty()) {
        return;
    }
    // A port rate of 0 passes the bytes on unchanged, as a matching rate does.
    const int portBaud = m_pty->portBaud();
    if (portBaud != 0 && portBaud != m_baud) {
        // A UART at the wrong rate frames the bits into other bytes.
        for (char& c : chunk) {
            // The top byte of a linear congruential step replaces each character. A '$' becomes
            // '?' so that no sentence can seem to start in the noise.
            m_noiseSeed = m_noiseSeed * 1664525u + 1013904223u;
            c = static_cast<char>(m_noiseSeed >> 24);
            if (c == '$') {
                c = '?';
            }
        }
    }
    // Counted before the write, so bytes the line drops are in the total as well.
    m_bytes += chunk.size();
    // A full line (nobody reading) loses the bytes, as a real one would.
    [[maybe_unused]] const ssize_t n = ::write(m_pty->masterFd(), chunk.data(), chunk.size());
}

void SimGpsReceiver::run()
{
    SimThreadPriority::raise();
    // Paced in line time, as its bytes are.
    const auto interval = LineTime::of(std::chrono::milliseconds(m_source.options().intervalMs));
    const auto charTime = SerialPort::charTime(m_baud);
    std::unique_lock<std::mutex> lock(m_mutex);
    Clock::time_point nextEpoch = Clock::now();
    while (!m_stopRequested) {
        const auto now = Clock::now();
        if (now >= nextEpoch) {
            const std::string bytes = m_source.nextEpoch();
            ++m_epochs;
            // Bursts do not overlap: if one outlasts the interval, the next starts where its last
            // byte ends.
            Clock::time_point t = std::max(now, m_lineFreeAt);
            for (unsigned char b : bytes) {
                t += charTime;
                m_out.push_back({b, t});
            }
            m_lineFreeAt = t;
            nextEpoch += interval;
            // Normally the epochs keep their grid. With an interval of 1000, an epoch due at 1000
            // and a wake-up at 3500, the slot at 2000 has passed already, so the next is set to
            // 4500.
            if (nextEpoch <= now) {
                // A late wake-up shifts the epochs rather than sending a burst of them.
                nextEpoch = now + interval;
            }
        }
        sendDue(now);
        // Sleeps until the next byte or epoch, whichever comes first. The wait releases m_mutex,
        // which is when other threads can change the scenario or read the counters.
        const Clock::time_point wake = m_out.empty() ? nextEpoch : std::min(nextEpoch, m_out.front().due);
        m_wake.wait_until(lock, wake, [this] { return m_stopRequested; });
    }
}

const char* SimGpsReceiver::usage()
{
    return "  --gps SCENARIO  also run a GPS receiver: fix, moving, nofix, garbage or silence\n"
           "  --gps-replay F  also run a GPS receiver that replays the NMEA file F in a loop\n"
           "  --gps-baud      the receiver's rate (9600)\n"
           "  --gps-link      stable path linked to the receiver (/tmp/quorgps; \"\" for none)\n"
           "  --gps-nmea      RMC form: 2.2 (no mode field), 2.3 or 4.1 (2.3)\n"
           "  --gps-extra     mix other talkers and sentence types in\n"
           "  --gps-bad-sum N every N-th sentence carries a wrong checksum\n"
           "  --gps-interval  milliseconds between bursts of sentences (1000)\n";
}

int SimGpsReceiver::takeOption(const std::string& arg, const char* value, Options& options, bool& wanted,
                               std::string& error)
{
    // The whole value must be a number: "12x" fails because end stops at the x, and an overflowing
    // one because strtol saturates outside the range. Answers 2, for the option and its value.
    auto number = [&](int& out, int low, int high) {
        char* end = nullptr;
        const long v = value ? std::strtol(value, &end, 10) : 0;
        if (!value || end == value || *end != '\0' || v < low || v > high) {
            error = "bad value for " + arg;
            return -1;
        }
        out = static_cast<int>(v);
        return 2;
    };
    // Takes no value, so it has to come before the check for a missing one.
    if (arg == "--gps-extra") {
        options.source.otherSentences = true;
        return 1;
    }
    if (arg.compare(0, 5, "--gps") != 0) {
        return 0;
    }
    if (!value) {
        error = arg + " needs a value";
        return -1;
    }
    if (arg == "--gps") {
        if (!SimNmeaSource::scenarioFromName(value, options.source.scenario)) {
            error = std::string("unknown GPS scenario ") + value;
            return -1;
        }
        // Just this option and the replay one ask for a receiver; the others merely adjust it.
        wanted = true;
        return 2;
    }
    if (arg == "--gps-replay") {
        options.source.scenario = SimNmeaSource::REPLAY;
        options.source.replayFile = value;
        wanted = true;
        return 2;
    }
    if (arg == "--gps-baud") {
        // A range check only; the constructor decides whether the port supports the rate.
        return number(options.baud, 1, 1000000);
    }
    if (arg == "--gps-link") {
        options.linkPath = value;
        return 2;
    }
    if (arg == "--gps-nmea") {
        const std::string v = value;
        options.source.version = v == "2.2" ? 22 : v == "2.3" ? 23 : v == "4.1" ? 41 : 0;
        if (options.source.version == 0) {
            error = "NMEA form must be 2.2, 2.3 or 4.1";
            return -1;
        }
        return 2;
    }
    if (arg == "--gps-bad-sum") {
        return number(options.source.badChecksumEvery, 0, 1000000);
    }
    if (arg == "--gps-interval") {
        return number(options.source.intervalMs, 1, 3600000);
    }
    error = "unknown option " + arg;
    return -1;
}
