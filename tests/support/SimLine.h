#pragma once

#include "SimGpsReceiver.h"
#include "SimUnit.h"
#include "base/LineTime.h"
#include "base/SerialConfig.h"
#include "base/SerialException.h"
#include "link/SerialPortHandler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Milliseconds since start on the monotonic clock.
inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Polls until done() or the time is up: for what the unit does with a
// command that gets no reply to wait for.
inline bool waitFor(const std::function<bool()>& done, int ms = 2000)
{
    // In line time: a slowed line takes longer to get there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(LineTime::ms(ms));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A simulated unit and a port handler whose settings name its device.
// Programs that include it build with the simulator's folder on their
// include path and link orvex_sim and orvex_link.
struct SimLine
{
    SimLine(int device, int state, int portBaud, int unitBaud = 0) : SimLine(options(device, state, unitBaud), portBaud)
    {
    }

    SimLine(const SimUnit::Options& unitOptions, int portBaud) : unit(unitOptions)
    {
        config.setPort(unit.deviceName());
        config.setBaudrate(portBaud);
        port = std::make_unique<SerialPortHandler>(&config);
        unit.start();
    }

    static SimUnit::Options options(int device, int state, int unitBaud)
    {
        SimUnit::Options o;
        o.device = device;
        o.state = state;
        o.unitBaud = unitBaud;
        return o;
    }

    // Room for a reply whose unit thread is held off the processor on a
    // busy machine: the read's time-out grows with it (about 1.2 s), and a
    // complete reply still returns at once.
    static constexpr unsigned BUSY_ROOM = 1000;
    // Room where silence is the expected answer: the read waits it out.
    static constexpr unsigned QUIET_ROOM = 64;
    // The same allowance for reads bounded by time, such as readUntil.
    static constexpr int BUSY_WAIT_MS = 2000;

    // Sends text, counted for settle().
    void send(const std::string& text)
    {
        port->sendCommand(text.c_str());
        m_sent += text.size();
    }
    // Waits until the unit has taken in everything send() sent; true when
    // it has.
    bool settle()
    {
        return waitFor([&] { return unit.bytesTaken() >= m_sent; }, BUSY_WAIT_MS);
    }

    // A reply of length bytes.
    std::string readText(unsigned length, unsigned room = BUSY_ROOM)
    {
        std::string out(length + room, '\0');
        const int n = port->read(reinterpret_cast<unsigned char*>(&out[0]), length, length + room);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }

    SimUnit unit;
    SerialConfig config;
    std::unique_ptr<SerialPortHandler> port;

private:
    uint64_t m_sent = 0;
};

// A simulated GPS receiver and a port handler whose settings name its
// device, set to portBaud (0: the receiver's rate). Not started.
struct GpsLine
{
    explicit GpsLine(const SimGpsReceiver::Options& options, int portBaud = 0)
        : receiver(std::make_unique<SimGpsReceiver>(options))
    {
        config.setPort(receiver->deviceName());
        config.setBaudrate(portBaud > 0 ? portBaud : options.baud);
        port = std::make_unique<SerialPortHandler>(&config);
    }

    // Resetting it unplugs the receiver.
    std::unique_ptr<SimGpsReceiver> receiver;
    SerialConfig config;
    std::unique_ptr<SerialPortHandler> port;
};

// The code of the SerialException that call raised; 0 when it raised none.
inline int serialErrorCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const SerialException& e) {
        return e.getCode();
    }
    return 0;
}
