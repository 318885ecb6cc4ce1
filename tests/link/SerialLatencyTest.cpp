// The port asks the driver for low latency when it opens: a pseudo-terminal
// refuses and the line works as before; a driver that has the setting is
// asked for it with its other settings kept. No USB-serial adapter is
// attached here, so this program stands in for the driver's two serial
// settings requests; every other ioctl reaches the kernel.
#include "base/SerialException.h"
#include "link/EcuIds.h"
#include "link/SerialPort.h"
#include "support/LogCapture.h"
#include "support/SimLine.h"

#include <gtest/gtest.h>

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <mutex>
#include <vector>

namespace {

struct DriverStandIn
{
    std::mutex mutex;
    bool hasSetting = false;
    // What the driver reports before the request.
    int flagsBefore = ASYNC_SKIP_TEST;
    int flagsSet = -1;
    std::vector<unsigned long> requests;

    void reset(bool setting)
    {
        std::lock_guard<std::mutex> lock(mutex);
        hasSetting = setting;
        flagsSet = -1;
        requests.clear();
    }
    std::vector<unsigned long> seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
};

DriverStandIn& driver()
{
    static DriverStandIn d;
    return d;
}

} // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (request == TIOCGSERIAL || request == TIOCSSERIAL) {
        DriverStandIn& d = driver();
        std::lock_guard<std::mutex> lock(d.mutex);
        d.requests.push_back(request);
        if (d.hasSetting) {
            auto* settings = static_cast<serial_struct*>(arg);
            if (request == TIOCGSERIAL) {
                *settings = serial_struct{};
                settings->flags = d.flagsBefore;
            } else {
                d.flagsSet = settings->flags;
            }
            return 0;
        }
    }
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, arg));
}

namespace {

// The unit's identity, asked and read whole.
std::string identity(SimLine& line)
{
    line.port->sendCommand("S");
    return line.readText(18);
}

} // namespace

TEST(SerialLatency, APseudoTerminalRefusesAndTheLineWorksAsBefore)
{
    driver().reset(false);
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    LogCapture log;
    EXPECT_EQ(identity(line), "QUOR Lumaplex n3\r\n");
    // Asked, refused: nothing is set.
    EXPECT_EQ(driver().seen(), (std::vector<unsigned long>{TIOCGSERIAL}));

    // Reopened: asked again, the outcome logged once.
    line.port->close();
    EXPECT_EQ(identity(line), "QUOR Lumaplex n3\r\n");
    EXPECT_EQ(driver().seen().size(), 2u);
    EXPECT_EQ(log.count("low latency not available"), 1);
    EXPECT_TRUE(log.contains(wxString(line.unit.deviceName())));
    EXPECT_EQ(log.count("low latency on"), 0);
}

TEST(SerialLatency, ADriverWithTheSettingIsAskedForLowLatencyKeepingItsOtherFlags)
{
    driver().reset(true);
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    LogCapture log;
    EXPECT_EQ(identity(line), "QUOR Lumaplex n3\r\n");
    EXPECT_EQ(driver().seen(), (std::vector<unsigned long>{TIOCGSERIAL, TIOCSSERIAL}));
    EXPECT_EQ(driver().flagsSet, ASYNC_SKIP_TEST | ASYNC_LOW_LATENCY);
    line.port->close();
    EXPECT_EQ(identity(line), "QUOR Lumaplex n3\r\n");
    EXPECT_EQ(log.count("low latency on"), 1);
    EXPECT_EQ(log.count("low latency not available"), 0);
}
