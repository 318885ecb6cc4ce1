#pragma once

#include "SimAimStream.h"
#include "SimCommand.h"
#include "SimCommandParser.h"
#include "SimCommandTable.h"
#include "SimConfigMenu.h"
#include "SimDeviceProfile.h"
#include "SimFaults.h"
#include "SimTranscript.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SimBootLoader;
class SimFrameGenerator;
class SimMemoryCard;
class SimPty;
class SimTuningPages;

// A simulated Quor unit on a pseudo-terminal. It takes bytes in and sends
// its replies at its line rate, ignores what arrives at another rate,
// parses the bytes one by one against its present state's command table
// and records everything in its transcript. Runs on a thread of its own;
// every public call is safe from any thread. Its command sets reach it
// only as their command table.
class SimUnit final : public SimCommandTable
{
public:
    struct Options
    {
        int device = 1;  // EcuDeviceId
        int state = 12;  // EcuStateId
        int unitBaud = 0; // 0: the device's own rate
        std::string guardCode;    // empty: the program's default
        std::string linkPath;     // a stable link to the device, if any
        int frameLength = 56;
        size_t flashSize = 0; // 0: the device's own flash size
    };

    // Makes the pseudo-terminal; start() brings the unit to life.
    // Throws std::runtime_error or std::invalid_argument.
    explicit SimUnit(const Options& options);
    SimUnit();
    ~SimUnit();
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    void start();
    void stop();

    // The device the program opens, and the stable link if one was asked for.
    const std::string& deviceName() const;
    const std::string& linkPath() const;
    const SimDeviceProfile& profile() const { return m_profile; }
    const std::string& guardCode() const { return m_guard; }

    int state() const;
    // Puts the unit into a state directly (a test's or operator's hand).
    void setState(int state);
    // Waits up to timeoutMs (in line time) for the state; true when it was reached.
    bool waitForState(int state, int timeoutMs) const;
    int unitBaud() const;
    void setUnitBaud(int baud);
    // The rate the unit talks at in its present state.
    int currentRate() const;
    // The rate the program has set on its end of the line.
    int portBaud() const;

    SimFaults faults() const override;
    void setFaults(const SimFaults& faults) override;
    bool takeFault(int SimFaults::*counter) override;

    int frameLength() const override;
    void setFrameLength(int length);
    void setFrameGenerator(std::shared_ptr<SimFrameGenerator> generator);
    std::shared_ptr<SimFrameGenerator> frameGenerator() const override;
    void setAimChannels(std::vector<SimAimStream::Channel> channels);
    uint32_t framesSent() const;
    // Writes that went out later than their bytes were due by more than a
    // read waits for the next byte: the machine held the unit off, and its
    // line paused where no fault put a pause.
    int lateWrites() const;
    // Bytes taken off the line since the start and handled or lost.
    uint64_t bytesTaken() const;

    SimTranscript& transcript() { return m_transcript; }

    // The boot loader and its flash, which outlives every state change.
    SimBootLoader& bootLoader() { return *m_boot; }
    // The configuration the menu dumps and uploads reach.
    SimConfigMenu& configMenu() { return *m_config; }
    // The N3's memory card (the other devices have none: their menus do
    // not know its commands).
    SimMemoryCard& memoryCard() { return *m_card; }
    // The tuning pages that page reads, value writes and the burn reach.
    SimTuningPages& tuningPages() { return *m_pages; }
    // Power cycle: the unit wakes in its boot loader and stays there only
    // when an "S" arrives within the boot window; otherwise it goes on
    // into its runtime state. Pending line traffic is lost.
    void powerOn();

    void addCommand(int state, SimCommand command) override;
    void removeCommand(int state, const std::string& literal) override;
    // The table's defaults, for calls made on the unit itself.
    void reply(const std::string& bytes, Clock::duration pause = Clock::duration::zero(),
               size_t burstTail = REPLY_BURST_TAIL) override;
    void changeState(int to, const std::string& command);
    void sendFrame();

private:
    struct InByte
    {
        unsigned char byte;
        Clock::time_point due;
        int baud;
    };
    struct OutByte
    {
        unsigned char byte;
        Clock::time_point due;
        int baud; // 0: goes out whatever the line's rate
        // A byte of the AIM stream, and the first of its packet.
        bool streamed = false;
        bool packetStart = false;
    };

    void buildTables();
    void run();
    void streamPacket(Clock::time_point now);
    // Leaving the stream: the packets not yet on the line are never sent.
    void dropStreamAhead();
    void wake();
    std::string junk(int count);

    void queueIntake(const unsigned char* bytes, size_t n, Clock::time_point now, int baud);
    void takeIn(Clock::time_point now);
    // The slow-intake fault: a byte waits in the small buffer, or is lost.
    void queueSlow(const InByte& in);
    void drainSlow(Clock::time_point until);
    void handleByte(const InByte& in);
    void dropStale(Clock::time_point now);
    void stream(Clock::time_point now, int portBaud);
    void sendDue(Clock::time_point now, int portBaud);
    void queueOut(const std::string& bytes, int baud, Clock::time_point notBefore);
    Clock::time_point nextWake(Clock::time_point now) const;

    mutable std::recursive_mutex m_mutex;
    SimDeviceProfile m_profile;
    std::string m_guard;
    std::unique_ptr<SimPty> m_pty;
    std::unique_ptr<SimBootLoader> m_boot;
    std::unique_ptr<SimTuningPages> m_pages;
    // Reads and writes the pages.
    std::unique_ptr<SimConfigMenu> m_config;
    std::unique_ptr<SimMemoryCard> m_card;
    SimTranscript m_transcript;
    std::map<int, std::vector<SimCommand>> m_tables;
    SimCommandParser m_parser;
    SimFaults m_faults;
    SimAimStream m_aim;
    std::shared_ptr<SimFrameGenerator> m_frames;
    int m_state;
    int m_unitBaud;
    int m_frameLength;
    uint32_t m_frameNo = 0;
    int m_lateWrites = 0;
    uint64_t m_bytesTaken = 0;
    uint32_t m_junkSeed = 0x2545F491u;
    std::string m_activeCommand;

    std::deque<InByte> m_in;
    std::deque<InByte> m_slow;
    Clock::time_point m_slowNextAt{};
    std::deque<OutByte> m_out;
    Clock::time_point m_intakeFreeAt{};
    Clock::time_point m_lineFreeAt{};
    Clock::time_point m_lastIntake{};

    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};
