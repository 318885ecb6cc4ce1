/*
 * Drives a simulated unit's boot loader over a serial line and checks both its replies and the
 * flash behind them. BootLine starts the unit in the wanted state and turns page numbers into
 * commands. A page is selected first, because the checksum and write commands carry no page number
 * and act on the selection, which also outlasts a write. A carriage return means accepted, while
 * refusals and injected faults show as another byte, a wrong checksum or silence.
 */
#include "SimBootLoader.h"
#include "SimUnit.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "support/SimLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

namespace {

// A unit in its boot loader and a port at the boot loader's rate.
struct BootLine : SimLine
{
    // bootOptions is static because it runs before the base is built. With flashSize 0 the size is
    // left to the unit.
    explicit BootLine(int device, size_t flashSize = 0, int state = STATE_BOOT)
        : SimLine(bootOptions(device, flashSize, state), 19200)
    {
    }
    static SimUnit::Options bootOptions(int device, size_t flashSize, int state)
    {
        SimUnit::Options o = options(device, state, 0);
        o.flashSize = flashSize;
        return o;
    }
    // Sends bytes and reads the answer: expected bytes, or what comes
    // before the line falls quiet.
    std::string exchange(const std::string& out, unsigned expected, unsigned room = BUSY_ROOM)
    {
        // The length is passed explicitly because commands may hold zero bytes, as the select A 00
        // C0 does.
        port->SendString(reinterpret_cast<const unsigned char*>(out.data()), static_cast<int>(out.size()));
        return readText(expected, room);
    }
    SimBootLoader& boot() { return unit.bootLoader(); }

    std::string select(int page)
    {
        // High byte first: page 3 gives 0x0180 on DEVICE_N3 (3 x 0x80), 0x00C0 on DEVICE_TIREL (3
        // x 0x40) and 0x0003 on DEVICE_ARM.
        const uint16_t a = boot().addressOf(page);
        return exchange(std::string("A") + char(a >> 8) + char(a & 0xFF), 1);
    }
    std::string checkSumCommand() const { return unitDevice() == DEVICE_TIREL ? "DCC" : "Dll"; }
    std::string writeCommand() const { return unitDevice() == DEVICE_TIREL ? "Dcc" : "Dkk"; }
    int unitDevice() const { return unit.profile().device; }

    // "Dll"/"DCC": the 4 checksum bytes and a line end.
    std::string readCheckSum() { return exchange(checkSumCommand(), 6); }
    std::string write(const Bytes& page, uint32_t checkSum)
    {
        // One message of command, page and checksum, 3 + 256 + 4 = 263 bytes for a page of 256,
        // answered by a single byte.
        return exchange(writeCommand() + std::string(page.begin(), page.end()) + bigEndian(checkSum), 1);
    }
    uint32_t sumOf(int page, const Bytes& bytes)
    {
        // The page's address is passed in as well, so a sum has to be made for the very page it is
        // sent with.
        return FirmwareData::computeCheckSum(bytes.data(), static_cast<unsigned>(bytes.size()), boot().addressOf(page));
    }
    static std::string bigEndian(uint32_t v)
    {
        return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
    }
};

Bytes pattern(size_t n, unsigned seed)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        // Wraps at 256: seed 5 starts with 155, 162, 169. As 7 is odd, 256 bytes in a row all
        // differ, so a shifted page does not compare equal.
        out[i] = static_cast<unsigned char>(seed * 31 + i * 7);
    }
    return out;
}

} // namespace

TEST(SimBootLoader, SelectChecksumAndWritePerDevice)
{
    // The selects are built with an explicit length since a zero byte would end the literal. With
    // 64 KiB the first page past the end on DEVICE_N3 is 256, at 0x8000; with 128 KiB it would be
    // 512, and 512 x 0x80 no longer fits the 16-bit address.
    const struct
    {
        int device;
        size_t flashSize;
        int page;
        std::string selectBytes;
        const char* exit;
    } cases[] = {
        {DEVICE_N3, 64 * 1024, 3, std::string("A\x01\x80", 3), "E"},
        {DEVICE_TIREL, 0, 3, std::string("A\x00\xC0", 3), "E"},
        {DEVICE_ARM, 0, 3, std::string("A\x00\x03", 3), "M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        BootLine line(c.device, c.flashSize);
        SimBootLoader& boot = line.boot();
        const Bytes erased(boot.pageSize(), 0xFF);
        ASSERT_EQ(boot.flash(), Bytes(boot.flashSize(), 0xFF));

        ASSERT_EQ(line.select(c.page), "\r");
        EXPECT_EQ(line.readCheckSum(), BootLine::bigEndian(line.sumOf(c.page, erased)) + "\r\n");

        const Bytes data = pattern(boot.pageSize(), static_cast<unsigned>(c.device));
        EXPECT_EQ(line.write(data, line.sumOf(c.page, data)), "\r");
        EXPECT_EQ(boot.page(c.page), data);
        EXPECT_EQ(line.readCheckSum(), BootLine::bigEndian(line.sumOf(c.page, data)) + "\r\n");
        EXPECT_EQ(boot.pagesWritten(), 1);

        // A page whose checksum does not fit is refused and left alone.
        const Bytes other = pattern(boot.pageSize(), 99);
        const std::string refused = line.write(other, line.sumOf(c.page, other) ^ 1);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0], '\r');
        EXPECT_EQ(boot.page(c.page), data);

        // Past the end of the flash the select is refused.
        const std::string past = line.select(boot.pageCount());
        // The size check keeps silence from passing as a refusal and guards the index below.
        ASSERT_EQ(past.size(), 1u);
        EXPECT_NE(past[0], '\r');

        const auto commands = line.unit.transcript().commands();
        EXPECT_EQ(commands.front(), c.selectBytes);

        // The flash outlives leaving the boot loader and coming back.
        line.port->sendCommand(c.exit);
        ASSERT_TRUE(line.unit.waitForState(STATE_RUNTIME, 2000));
        line.unit.setState(STATE_BOOT);
        EXPECT_EQ(boot.page(c.page), data);
        EXPECT_EQ(line.select(c.page), "\r");
        EXPECT_EQ(line.readCheckSum(), BootLine::bigEndian(line.sumOf(c.page, data)) + "\r\n");
    }
}

TEST(SimBootLoader, N3EraseConfirmsUnlessTold)
{
    for (const bool confirms : {true, false}) {
        BootLine line(DEVICE_N3);
        // Zeros, because the flash starts out as 0xFF and an erase would otherwise change nothing
        // to see.
        line.boot().setPage(7, Bytes(256, 0x00));
        SimFaults f;
        f.eraseNeverConfirms = !confirms;
        line.unit.setFaults(f);
        // Without confirmation the answer is empty, yet the page is erased and the erase counted
        // just the same.
        EXPECT_EQ(line.exchange("e", 1, confirms ? SimLine::BUSY_ROOM : SimLine::QUIET_ROOM), confirms ? "\r" : "");
        EXPECT_EQ(line.boot().page(7), Bytes(256, 0xFF));
        EXPECT_EQ(line.boot().erases(), 1);
    }
}

TEST(SimBootLoader, FaultSwitches)
{
    BootLine line(DEVICE_N3);
    const Bytes data = pattern(256, 5);
    const uint32_t sum = line.sumOf(2, data);

    SimFaults f;
    // Each count is used up by the next command of its kind, so the first try goes wrong and the
    // repeat succeeds.
    f.wrongSelectReplies = 1;
    f.corruptChecksums = 1;
    f.wrongWriteReplies = 1;
    line.unit.setFaults(f);
    EXPECT_NE(line.select(2), "\r");
    ASSERT_EQ(line.select(2), "\r");
    const uint32_t erasedSum = line.sumOf(2, Bytes(256, 0xFF));
    // One bit is flipped, in the second byte sent: a sum of 01 02 03 04 would arrive as 01 03 03
    // 04.
    EXPECT_EQ(line.readCheckSum(), BootLine::bigEndian(erasedSum ^ 0x00010000u) + "\r\n");
    EXPECT_EQ(line.readCheckSum(), BootLine::bigEndian(erasedSum) + "\r\n");
    EXPECT_EQ(line.write(data, sum), "!");
    EXPECT_EQ(line.boot().page(2), Bytes(256, 0xFF));
    EXPECT_EQ(line.write(data, sum), "\r");

    // Silent after one more page: that page is still acknowledged.
    f = SimFaults();
    f.silentAfterPages = 1;
    line.unit.setFaults(f);
    ASSERT_EQ(line.select(3), "\r");
    EXPECT_EQ(line.write(pattern(256, 6), line.sumOf(3, pattern(256, 6))), "\r");
    // The silence starts only after the acknowledgement, and the unit then sets silent by itself.
    EXPECT_EQ(line.select(4), "");
    EXPECT_TRUE(line.unit.faults().silent);
}

TEST(SimBootLoader, PowerOnWindowHeldOnlyByS)
{
    const struct
    {
        int device;
        const char* signature;
    } cases[] = {{DEVICE_ARM, "ARMEFI1\r\n"}, {DEVICE_N3, "AVREFI1\r\n"}, {DEVICE_TIREL, "AVR2\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        {
            // Nobody asks: the unit goes on into its runtime state.
            BootLine line(c.device, 0, STATE_RUNTIME);
            // Taken before powerOn, so the measured time cannot come out shorter than the window
            // was.
            const auto start = Clock::now();
            line.unit.powerOn();
            EXPECT_EQ(line.unit.state(), STATE_BOOT);
            ASSERT_TRUE(line.unit.waitForState(STATE_RUNTIME, 3000));
            EXPECT_GE(Clock::now() - start, SimBootLoader::BOOT_WINDOW);
            const auto changes = line.unit.transcript().stateChanges();
            // One change into the boot loader at power-on and one out of it when the window
            // closes.
            ASSERT_EQ(changes.size(), 2u);
            EXPECT_EQ(changes[1].bytes, "(boot window closed)");
        }
        {
            // An "S" within the window keeps the boot loader for good.
            BootLine line(c.device, 0, STATE_RUNTIME);
            line.unit.powerOn();
            EXPECT_EQ(line.exchange("S", static_cast<unsigned>(std::string(c.signature).size())), c.signature);
            // Twice the window, so that a unit not held by the "S" would have left by now.
            std::this_thread::sleep_for(SimBootLoader::BOOT_WINDOW * 2);
            EXPECT_EQ(line.unit.state(), STATE_BOOT);
            EXPECT_EQ(line.select(1), "\r");
        }
    }
}
