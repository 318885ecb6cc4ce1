#pragma once

#include "link/CommunicationBase.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class SerialConfig;
class SerialPort;

// A serial port that opens itself on first use and bounds every read and
// write by a time-out that grows with the byte count. One user at a time.
class SerialPortHandler : public CommunicationBase
{
public:
    // Keeps the settings (not owned) and their baud rate; opens nothing.
    explicit SerialPortHandler(SerialConfig* config);
    ~SerialPortHandler() override;

    // 0 once the port is open; SerialException -100 after 4 failed attempts.
    int open();

    int send(const wxString& text) override;
    int sendCommand(const char* text) override;
    int SendString(const unsigned char* data, int length) override;
    int sendChunked(const unsigned char* data, unsigned length, unsigned chunk) override;
    int read(unsigned char* buffer, unsigned length) override;
    int read(unsigned char* buffer, unsigned expected, unsigned maximum) override;
    int request(const unsigned char* command, unsigned length, unsigned char* reply, unsigned expected,
                unsigned maximum, ReplyLength kind = ReplyLength::KNOWN) override;
    int readUntil(unsigned char** buffer, const char* end, int timeoutMs) override;
    uint64_t lineBreaks() override { return m_breaks; }
    uint64_t bytesReceived() override;
    int awaitReply(unsigned char* buffer, unsigned expected, unsigned maximum, unsigned lateMs) override;
    void setBaud(int baud) override;
    int getBaud() override;
    void close() override;
    int flushInput() override;
    int drainInput(unsigned quietMs) override;

    bool isOpen() const;
    // Bytes received and not read yet (0 when closed).
    int pending() const;
    // While on, a wait in progress ends at once and every further call
    // throws LinkInterrupted: the ECU producer's pass gives up when the
    // port is taken from it. Safe from any thread.
    void interruptWaits(bool on);
    // A port whose device may well be absent (the GPS receiver's): a device
    // that is not there is a message in the log, not an error.
    void setOptional(bool optional) { m_optional = optional; }

    // The read time-out for length bytes in ms: 1.25 ms a byte plus 12
    // (times LineTime's scale on a slowed line).
    static unsigned readTimeoutMs(unsigned length);
    // Rates outside 4800, 9600, 19200, 38400, 57600, 115200 become 19200.
    static int validBaud(int baud);
    // How long after the command an answer whose length is learnt may
    // begin: the unit's start and a USB adapter's latency timer (16 ms).
    static constexpr int ANSWER_START_MS = 20;

private:
    // Before a request's command: when the last reply was not taken or
    // bytes are pending, discards until the line has been quiet for
    // MAX_REPLY_PAUSE_MS, counted from the end of the failed read; true
    // when it did so. SerialException -99 when it will not go quiet.
    bool settle();
    // The command and its reply by the kind's rule; a reply not taken
    // leaves the line unsettled.
    int exchange(const unsigned char* command, unsigned length, unsigned char* reply, unsigned expected,
                 unsigned maximum, ReplyLength kind);
    void lineBroken() { ++m_breaks; }

    std::unique_ptr<SerialPort> m_port;
    // The last request's reply was not taken: the unit may still be
    // sending it. The quiet before the next command counts from then.
    bool m_unsettled = false;
    // That reply (a learnt length) began too late: the next command
    // follows a break however quiet the line stays.
    bool m_cut = false;
    std::chrono::steady_clock::time_point m_unsettledAt{};
    uint64_t m_breaks = 0;
    int m_baud = 19200;
    SerialConfig* m_config;
    std::string m_lastOpenError;
    bool m_optional = false;
};
