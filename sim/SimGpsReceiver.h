#pragma once

#include "SimNmeaSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SimPty;

// A simulated NMEA 0183 GPS receiver on a pseudo-terminal: every epoch it
// sends a burst of sentences, one character time apart at its baud rate.
// A program whose end of the line is set to another rate reads noise, as
// from a real receiver. Runs on a thread of its own; every public call is
// safe from any thread.
class SimGpsReceiver
{
public:
    using Clock = std::chrono::steady_clock;

    struct Options
    {
        SimNmeaSource::Options source;
        int baud = 9600;
        std::string linkPath; // a stable link to the device, if any
    };

    // Makes the pseudo-terminal and loads a replay file; start() begins
    // sending. Throws std::runtime_error or std::invalid_argument.
    explicit SimGpsReceiver(const Options& options);
    ~SimGpsReceiver();
    SimGpsReceiver(const SimGpsReceiver&) = delete;
    SimGpsReceiver& operator=(const SimGpsReceiver&) = delete;

    void start();
    void stop();

    const std::string& deviceName() const;
    const std::string& linkPath() const;
    int baud() const { return m_baud; }
    // The rate the program has set on its end of the line.
    int portBaud() const;

    // From the next epoch on.
    void setScenario(SimNmeaSource::Scenario scenario);
    SimNmeaSource::Scenario scenario() const;

    // Command-line options of a program that runs a receiver (quorsim):
    // the usage lines, and one option taken into options. Answers how many
    // arguments it took (0: not a receiver option, -1: error set); wanted
    // becomes true once an option asks for a receiver.
    static const char* usage();
    static int takeOption(const std::string& arg, const char* value, Options& options, bool& wanted,
                          std::string& error);

    // Epochs begun and bytes put on the line since start.
    uint32_t epochsSent() const;
    uint64_t bytesSent() const;

private:
    struct OutByte
    {
        unsigned char byte;
        Clock::time_point due;
    };

    void run();
    void sendDue(Clock::time_point now);

    const int m_baud;
    std::unique_ptr<SimPty> m_pty;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    SimNmeaSource m_source;
    std::deque<OutByte> m_out;
    Clock::time_point m_lineFreeAt{};
    uint32_t m_epochs = 0;
    uint64_t m_bytes = 0;
    uint32_t m_noiseSeed = 0x1234567u;
    bool m_stopRequested = false;
    std::thread m_thread;
};
