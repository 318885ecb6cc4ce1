#include "SimPty.h"
#include "base/ConfigHelper.h"
#include "base/SerialException.h"
#include "link/EcuIds.h"
#include "link/LinkInterrupted.h"
#include "link/SerialHelper.h"
#include "link/SerialPort.h"
#include "support/LogCapture.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

TEST(SerialPortHandler, StoresOnlyWhitelistedRates)
{
    SerialConfig config;
    config.setPort("/dev/null");
    config.setBaudrate(14400);
    SerialPortHandler port(&config);
    EXPECT_EQ(port.getBaud(), 19200);
    const struct
    {
        int given;
        int stored;
    } cases[] = {{14400, 19200}, {0, 19200},   {-1, 19200},  {115200, 115200}, {4800, 4800},
                 {9600, 9600},   {38400, 38400}, {57600, 57600}, {19200, 19200}, {300, 19200}};
    for (const auto& c : cases) {
        port.setBaud(c.given);
        EXPECT_EQ(port.getBaud(), c.stored) << c.given;
    }
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPortHandler, ComNamesMapToLinuxDevices)
{
    const struct
    {
        const char* name;
        const char* device;
    } cases[] = {{"COM1", "/dev/ttyS0"},         {"COM12", "/dev/ttyS11"}, {"com3", "/dev/ttyS2"},
                 {"COM0", "COM0"},               {"COMX", "COMX"},         {"COM", "COM"},
                 {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/ttyACM0", "/dev/ttyACM0"}, {"/tmp/quorsim", "/tmp/quorsim"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SerialPort::deviceName(c.name), c.device) << c.name;
    }
}

TEST(SerialPortHandler, ReadTimeoutGrowsWithLength)
{
    const std::pair<unsigned, unsigned> cases[] = {{0, 12}, {1, 13}, {5, 18}, {8, 22}, {10, 24}, {34, 54}, {57, 83}, {66, 94}};
    for (const auto& c : cases) {
        EXPECT_EQ(SerialPortHandler::readTimeoutMs(c.first), c.second) << c.first;
    }
}

TEST(SerialPortHandler, OpensLazilyAndReopensAtTheStoredRate)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    EXPECT_FALSE(line.port->isOpen());
    {
        // Nobody holds the device yet.
        SerialPort other;
        EXPECT_EQ(other.open(line.unit.deviceName(), 19200), 0) << other.lastError();
    }

    line.port->sendCommand("S");
    EXPECT_EQ(line.readText(18), "QUOR Lumaplex n3\r\n");
    EXPECT_TRUE(line.port->isOpen());
    EXPECT_EQ(line.unit.portBaud(), 19200);

    // Opening an open port does nothing on the line.
    const size_t entries = line.unit.transcript().entries().size();
    EXPECT_EQ(line.port->open(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(line.unit.transcript().entries().size(), entries);

    line.port->close();
    line.port->close();
    EXPECT_FALSE(line.port->isOpen());
    line.port->setBaud(9600);
    EXPECT_EQ(line.port->getBaud(), 9600);
    EXPECT_EQ(line.unit.portBaud(), 19200) << "a closed port is not touched";

    unsigned char buffer[8];
    EXPECT_EQ(line.port->read(buffer, 1), 0);
    EXPECT_TRUE(line.port->isOpen());
    EXPECT_EQ(line.unit.portBaud(), 9600);

    line.port->setBaud(19200);
    EXPECT_EQ(line.unit.portBaud(), 19200) << "an open port takes a new rate at once";
    line.port->sendCommand("S");
    EXPECT_EQ(line.readText(18), "QUOR Lumaplex n3\r\n");
}

TEST(SerialPortHandler, MissingBusyOrWrongDevicesFailToOpen)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    TempDir dir;
    const wxString plainFile = dir.write("not-a-tty", "x");

    SerialConfig holderConfig;
    holderConfig.setPort(line.unit.deviceName());
    holderConfig.setBaudrate(19200);
    SerialPortHandler holder(&holderConfig);
    holder.open();

    const struct
    {
        std::string port;
        const char* logged;
    } cases[] = {{"/dev/orvex-no-such-tty", "/dev/orvex-no-such-tty"},
                 {"COM200", "/dev/ttyS199"},
                 {line.unit.deviceName(), "in use"},
                 {std::string(plainFile.utf8_str()), "not a serial device"},
                 {"", "no port name"}};
    for (const auto& c : cases) {
        LogCapture log;
        SerialConfig config;
        config.setPort(wxString::FromUTF8(c.port.c_str()));
        config.setBaudrate(19200);
        SerialPortHandler port(&config);
        unsigned char buffer[4];
        EXPECT_EQ(serialErrorCode([&] { port.read(buffer, 4); }), SerialException::OPEN_FAILED) << c.port;
        EXPECT_EQ(serialErrorCode([&] { port.sendCommand("S"); }), SerialException::OPEN_FAILED) << c.port;
        // The same failure again is not logged again.
        EXPECT_EQ(log.count("SerialPortHandler::open() cannot open"), 1) << c.port;
        EXPECT_TRUE(log.contains(c.logged)) << c.port;
        EXPECT_FALSE(port.isOpen());
    }

    // Once the holder lets go, the next use opens the device.
    SerialPortHandler second(&line.config);
    EXPECT_EQ(serialErrorCode([&] { second.flushInput(); }), SerialException::OPEN_FAILED);
    holder.close();
    EXPECT_EQ(second.flushInput(), 0);
    EXPECT_TRUE(second.isOpen());
}

TEST(SerialPortHandler, ReadWaitsForItsCountOrItsTimeout)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    unsigned char buffer[300];
    // A quiet line: every read runs into its time-out and returns 0.
    for (unsigned length : {1u, 10u, 57u}) {
        const auto start = Clock::now();
        EXPECT_EQ(line.port->read(buffer, length), 0);
        EXPECT_GE(msSince(start), LineTime::ms(SerialPortHandler::readTimeoutMs(length))) << length;
    }
    EXPECT_EQ(line.port->read(buffer, 0), 0);

    // A frame of exactly the asked length ends the read.
    line.port->sendCommand("A");
    EXPECT_EQ(line.port->read(buffer, 56), 56);
    // One byte more than the frame: the read waits for its whole time-out.
    line.port->sendCommand("A");
    const auto start = Clock::now();
    EXPECT_EQ(line.port->read(buffer, 57), 56);
    EXPECT_GE(msSince(start), LineTime::ms(SerialPortHandler::readTimeoutMs(57)));
}

// Another thread taking the line over ends a wait in progress at once (a
// reply that may come a long time late, from a silent unit), and every
// further call gives up until the line is handed back.
TEST(SerialPortHandler, InterruptEndsAWaitInProgressAndGivesUpUntilHandedBack)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    SimFaults silent;
    silent.silent = true;
    line.unit.setFaults(silent);
    unsigned char buffer[64];
    constexpr unsigned LATE_MS = 20000;
    int got = -2;
    std::atomic<bool> waiting{false};
    const auto start = Clock::now();
    std::thread reader([&] {
        line.port->sendCommand("S");
        waiting = true;
        try {
            got = line.port->awaitReply(buffer, 16, 18, LATE_MS);
        } catch (const LinkInterrupted&) {
            // Taken over before the wait began: it gives up all the same.
            got = 0;
        }
    });
    ASSERT_TRUE(waitFor([&] { return waiting.load(); }));
    // Most likely inside the wait by now; either way it must not run out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    line.port->interruptWaits(true);
    reader.join();
    EXPECT_EQ(got, 0);
    EXPECT_LT(msSince(start), LineTime::ms(static_cast<int>(LATE_MS))) << "the wait did not run out";
    EXPECT_THROW(line.port->read(buffer, 8), LinkInterrupted);
    EXPECT_THROW(line.port->sendCommand("A"), LinkInterrupted);
    EXPECT_THROW(line.port->flushInput(), LinkInterrupted);

    line.port->interruptWaits(false);
    line.unit.setFaults(SimFaults());
    line.port->sendCommand("A");
    EXPECT_EQ(line.port->read(buffer, 56, 57), 56);
}

// A device that goes away under an open port (a USB adapter pulled) ends
// the read with an error instead of polling the dead line forever.
TEST(SerialPortHandler, ReadOfAHungUpLineFails)
{
    auto pty = std::make_unique<SimPty>();
    SerialConfig config;
    config.setPort(pty->slaveName());
    config.setBaudrate(9600);
    SerialPortHandler port(&config);
    port.open();
    pty.reset();
    unsigned char buffer[8];
    const auto start = Clock::now();
    EXPECT_EQ(port.read(buffer, 8), -1);
    EXPECT_EQ(port.read(buffer, 2, 8), -1);
    EXPECT_LT(msSince(start), 1000);
}

TEST(SerialPortHandler, ExpectedCountReadReturnsOnceThePromptReplyIsIn)
{
    const struct
    {
        const char* name;
        SimFaults faults;
        unsigned expected;
        unsigned maximum;
        int result;
        bool runsToDeadline;
    } cases[] = {
        {"prompt frame", SimFaults{}, 56, 1000, 56, false},
        {"one byte long", SimFaults{false, 0, 1, 0, 0, 0, false}, 56, 57, 57, false},
        {"six bytes short", SimFaults{false, 6, 0, 0, 0, 0, false}, 56, 57, 50, true},
        {"no answer", SimFaults{true, 0, 0, 0, 0, 0, false}, 56, 57, 0, true},
    };
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    std::vector<unsigned char> buffer(1000);
    // A request waits less quiet after the count, and tells the same.
    for (const bool frameRead : {false, true}) {
        for (const auto& c : cases) {
            line.unit.setFaults(c.faults);
            const unsigned char request[] = {'A'};
            if (!frameRead) {
                line.port->sendCommand("A");
            }
            const auto start = Clock::now();
            const int n = frameRead ? line.port->request(request, 1, buffer.data(), c.expected, c.maximum)
                                    : line.port->read(buffer.data(), c.expected, c.maximum);
            EXPECT_EQ(n, c.result) << c.name << (frameRead ? " (request)" : "");
            const double ms = msSince(start);
            const int deadline = LineTime::ms(SerialPortHandler::readTimeoutMs(c.maximum));
            if (c.runsToDeadline) {
                EXPECT_GE(ms, deadline) << c.name;
            } else {
                // 56 bytes take 29 ms at 19200; the margin is for a busy machine.
                EXPECT_LT(ms, deadline * 0.5 + 400) << c.name;
            }
            line.port->flushInput();
        }
    }
}

TEST(SerialPortHandler, WriteReturnsWhenItsBytesAreOnTheLine)
{
    // At 4800, 96 bytes take 200 ms: longer than the write's own time-out
    // (116 ms), which bounds only the handing over of the bytes.
    SimLine line(DEVICE_N3, STATE_RUNTIME, 4800, 4800);
    const std::vector<unsigned char> bytes(96, 'x');
    const auto start = Clock::now();
    EXPECT_EQ(line.port->SendString(bytes.data(), 96), 96);
    EXPECT_GE(msSince(start), LineTime::ms(200));
    EXPECT_TRUE(waitFor([&] { return line.unit.transcript().joined(SimTranscript::RECEIVED) == std::string(96, 'x'); }));
}

TEST(SerialPortHandler, WriteToAStalledLineFails)
{
    // Nobody reads the other end: once its buffer is full a write times out.
    SimPty pty;
    const int filler = ::open(pty.slaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    SerialConfig config;
    config.setPort(pty.slaveName());
    config.setBaudrate(115200);
    SerialPortHandler port(&config);
    port.open();
    // The kernel frees room in steps: full means no room for 100 ms.
    const std::vector<char> block(4096, 'z');
    for (int i = 0; i < 10000; ++i) {
        if (::write(filler, block.data(), block.size()) > 0) {
            continue;
        }
        pollfd p{filler, POLLOUT, 0};
        if (::poll(&p, 1, 100) == 0) {
            break;
        }
    }
    LogCapture log;
    const unsigned char bytes[10] = {};
    const auto start = Clock::now();
    EXPECT_EQ(serialErrorCode([&] { port.SendString(bytes, 10); }), SerialException::WRITE_FAILED);
    EXPECT_GE(msSince(start), LineTime::ms(30));
    EXPECT_TRUE(log.contains("SerialPortHandler::SendString() WRITE FAILED!"));
    ::close(filler);
}

TEST(SerialPortHandler, SendChunkedWritesEverythingInOrder)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    const unsigned char bytes[] = "0123456789";
    EXPECT_EQ(line.port->sendChunked(bytes, 10, 4), 10);
    EXPECT_EQ(line.port->sendChunked(bytes, 10, 0), 10);
    EXPECT_EQ(line.port->sendChunked(bytes, 0, 4), 0);
    EXPECT_EQ(line.port->sendChunked(bytes, 10, 20), 10);
    EXPECT_TRUE(waitFor([&] {
        return line.unit.transcript().joined(SimTranscript::RECEIVED) == "012345678901234567890123456789";
    }));
}

TEST(SerialPortHandler, FlushInputOnQuietPendingAndFloodingLines)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    const auto start = Clock::now();
    EXPECT_EQ(line.port->flushInput(), 0);
    EXPECT_GE(msSince(start), LineTime::ms(22));

    line.port->sendCommand("S");
    // Let the whole signature arrive, however busy the machine is.
    for (int i = 0; i < 200 && line.unit.transcript().entries(SimTranscript::REPLY).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(LineTime::of(std::chrono::milliseconds(150)));
    EXPECT_EQ(line.port->flushInput(), 18);
    unsigned char buffer[32];
    EXPECT_EQ(line.port->read(buffer, 1), 0);

    SimFaults flood;
    flood.junkFlood = true;
    line.unit.setFaults(flood);
    // A busy machine may hold the unit's thread off long enough for the
    // line to fall quiet inside the flood: that flush says what it
    // discarded, and a later one meets the flood whole.
    int flushed = 0;
    for (int i = 0; i < 20 && (flushed = line.port->flushInput()) != -1; ++i) {
    }
    EXPECT_EQ(flushed, -1);
}

TEST(SerialPortHandler, ReadUntilTakesNothingAfterTheEndString)
{
    SimLine line(DEVICE_N3, STATE_MENU, 19200, 19200);
    line.port->sendCommand("mxcmxc");
    unsigned char* first = nullptr;
    // The end string ends the read; the long time-out only covers a unit
    // held off the processor on a busy machine.
    EXPECT_EQ(line.port->readUntil(&first, "\r\n", SimLine::BUSY_WAIT_MS), 25);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(first), "Yes, menu and comm worx\r\n");
    delete[] first;
    EXPECT_EQ(line.readText(25), "Yes, menu and comm worx\r\n");

    // No end string within the time-out: what came, and an empty buffer on silence.
    unsigned char* none = nullptr;
    const auto start = Clock::now();
    EXPECT_EQ(line.port->readUntil(&none, "\r\n", 40), 0);
    EXPECT_GE(msSince(start), LineTime::ms(40));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none[0], 0);
    delete[] none;
}

TEST(SerialHelper, EcuAndGpsPortsFromTheSettingsNeverShareADevice)
{
    SimUnit unit(SimLine::options(DEVICE_N3, STATE_RUNTIME, 19200));
    unit.start();
    TempDir dir;
    dir.makeProgramFolder();
    dir.write("config/orvex.cfg", "port=" + unit.deviceName() + "\nbaudrate=19200\n[gps]\nport=" + unit.deviceName() +
                                      "\nbaudrate=4800\n");
    ConfigHelper::openConfig(ConfigHelper::MAIN);

    SerialPortHandler* ecu = SerialHelper::getEcuPortHandler();
    EXPECT_EQ(SerialHelper::getEcuPortHandler(), ecu);
    EXPECT_EQ(ecu->getBaud(), 19200);
    SerialPortHandler* gps = SerialHelper::getGpsPortHandler();
    EXPECT_NE(gps, ecu);
    EXPECT_EQ(gps->getBaud(), 4800);

    ecu->sendCommand("S");
    unsigned char reply[64];
    EXPECT_EQ(ecu->read(reply, 18, 64), 18);
    EXPECT_EQ(serialErrorCode([&] { gps->flushInput(); }), SerialException::OPEN_FAILED);
    ecu->close();
    ConfigHelper::closeAll();
}

TEST(SerialHelper, AnAbsentGpsDeviceIsOneMessageAnAbsentEcuDeviceAnError)
{
    TempDir dir;
    dir.makeProgramFolder();
    dir.write("config/orvex.cfg", "port=/dev/orvex-no-such-ecu\n[gps]\nport=/dev/orvex-no-such-gps\n");
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    SerialPortHandler* gps = SerialHelper::getGpsPortHandler();
    SerialPortHandler* ecu = SerialHelper::getEcuPortHandler();
    // The handlers may come from an earlier test: their settings are read again.
    ConfigHelper::getGpsSerialConfig();
    ConfigHelper::getEcuSerialConfig();
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(serialErrorCode([&] { gps->flushInput(); }), SerialException::OPEN_FAILED);
        EXPECT_EQ(serialErrorCode([&] { ecu->flushInput(); }), SerialException::OPEN_FAILED);
    }
    EXPECT_EQ(log.count("/dev/orvex-no-such-gps"), 1);
    EXPECT_EQ(log.count("no device at /dev/orvex-no-such-gps"), 1);
    EXPECT_EQ(log.count("Error: "), 1);
    EXPECT_EQ(log.count("cannot open /dev/orvex-no-such-ecu"), 1);
    ConfigHelper::closeAll();
}
