#include "link/SerialPortHandler.h"

#include "base/LineTime.h"
#include "base/Logger.h"
#include "base/SerialConfig.h"
#include "base/SerialException.h"
#include "base/UnicodeHelper.h"
#include "link/LinkInterrupted.h"
#include "link/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr int OPEN_ATTEMPTS = 4;

// Every wait of the port is in line time.
SerialPort::Clock::time_point after(unsigned ms)
{
    return SerialPort::Clock::now() + LineTime::of(std::chrono::milliseconds(ms));
}

} // namespace

SerialPortHandler::SerialPortHandler(SerialConfig* config)
    : m_port(std::make_unique<SerialPort>()), m_config(config)
{
    setBaud(config ? config->getBaudrate() : 0);
}

SerialPortHandler::~SerialPortHandler()
{
    Logger::logText(Logger::MESSAGE, "SerialPortHandler DTOR");
    close();
}

int SerialPortHandler::validBaud(int baud)
{
    return SerialPort::isSupportedBaud(baud) ? baud : 19200;
}

unsigned SerialPortHandler::readTimeoutMs(unsigned length)
{
    return (length * 10u) / 8u + 12u;
}

bool SerialPortHandler::isOpen() const
{
    return m_port && m_port->isOpen();
}

int SerialPortHandler::pending() const
{
    return m_port ? m_port->pending() : 0;
}

void SerialPortHandler::interruptWaits(bool on)
{
    if (m_port) {
        m_port->interrupt(on);
    }
}

int SerialPortHandler::open()
{
    if (m_port && m_port->isInterrupted()) {
        throw LinkInterrupted();
    }
    if (!m_port) {
        m_port = std::make_unique<SerialPort>();
        Logger::logText(Logger::MESSAGE, "SerialPortHandler::open() new instance!!");
    }
    if (m_port->isOpen()) {
        return 0;
    }
    int result = 0;
    for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
        // Read again each time: a changed setting applies at the next open.
        const std::string name = m_config ? m_config->getPortCStr() : std::string();
        result = m_port->open(name, m_baud);
        if (result == 0) {
            m_lastOpenError.clear();
            lineBroken();
            return 0;
        }
    }
    // A missing receiver is tried again every second: the same failure is
    // logged once.
    if (m_port->lastError() != m_lastOpenError) {
        m_lastOpenError = m_port->lastError();
        const bool absent = result == -ENOENT || result == -ENODEV || result == -ENXIO || result == -EIO;
        if (m_optional && absent) {
            Logger::log(Logger::MESSAGE, "SerialPortHandler::open() no device at %s, going on without it",
                        wxString(m_lastOpenError));
        } else {
            Logger::log(Logger::ERROR, "SerialPortHandler::open() cannot open %s", wxString(m_lastOpenError));
        }
    }
    throw SerialException(SerialException::OPEN_FAILED);
}

int SerialPortHandler::send(const wxString& text)
{
    const std::string narrow = UnicodeHelper::toCString(text);
    return sendCommand(narrow.c_str());
}

int SerialPortHandler::sendCommand(const char* text)
{
    return SendString(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

int SerialPortHandler::SendString(const unsigned char* data, int length)
{
    open();
    if (length <= 0) {
        return 0;
    }
    const int written = m_port->write(data, static_cast<size_t>(length), after(static_cast<unsigned>(length) + 20u));
    if (written < length) {
        if (m_port->isInterrupted()) {
            throw LinkInterrupted();
        }
        Logger::logText(Logger::ERROR, "SerialPortHandler::SendString() WRITE FAILED!");
        throw SerialException(SerialException::WRITE_FAILED);
    }
    return length;
}

int SerialPortHandler::sendChunked(const unsigned char* data, unsigned length, unsigned chunk)
{
    if (chunk == 0) {
        chunk = length;
    }
    int total = 0;
    for (unsigned offset = 0; offset < length; offset += chunk) {
        total += SendString(data + offset, static_cast<int>(std::min(chunk, length - offset)));
    }
    return total;
}

int SerialPortHandler::read(unsigned char* buffer, unsigned length)
{
    open();
    return m_port->read(buffer, length, after(readTimeoutMs(length)));
}

namespace {

// An answer of a known length is in once the line is then quiet for three
// character times (at least 2 ms).
SerialPort::ReadRule answerRule(const SerialPort& port, unsigned expected)
{
    SerialPort::ReadRule rule;
    rule.expected = expected;
    rule.quiet = std::max<SerialPort::Clock::duration>(3 * port.charTime(), LineTime::of(std::chrono::milliseconds(2)));
    return rule;
}

} // namespace

int SerialPortHandler::read(unsigned char* buffer, unsigned expected, unsigned maximum)
{
    open();
    return m_port->read(buffer, maximum, after(readTimeoutMs(maximum)), answerRule(*m_port, expected));
}

int SerialPortHandler::awaitReply(unsigned char* buffer, unsigned expected, unsigned maximum, unsigned lateMs)
{
    open();
    SerialPort::ReadRule rule = answerRule(*m_port, expected);
    rule.firstByteBy = after(readTimeoutMs(maximum) + lateMs);
    return m_port->read(buffer, maximum, after(readTimeoutMs(maximum)), rule);
}

uint64_t SerialPortHandler::bytesReceived()
{
    return m_port ? m_port->received() : 0;
}

bool SerialPortHandler::settle()
{
    if (!m_unsettled && m_port->pending() == 0) {
        return false;
    }
    // The unit's pauses are in line time.
    const auto pause = LineTime::of(std::chrono::milliseconds(MAX_REPLY_PAUSE_MS));
    // The rest of one reply, a pause inside it and the quiet after it.
    const auto limit = SerialPort::Clock::now() + 2 * pause + 1024 * m_port->charTime();
    // The failed read has waited past its last byte already: the quiet
    // counts from its end, so that a rest still due is waited for.
    const auto from = m_unsettled ? m_unsettledAt : SerialPort::Clock::time_point{};
    unsigned char scratch[64];
    int discarded = 0;
    for (;;) {
        const auto quietUntil = std::max(m_port->lastTraffic(), from) + pause;
        const auto now = SerialPort::Clock::now();
        if (now >= quietUntil && m_port->pending() == 0) {
            break;
        }
        if (m_port->isInterrupted()) {
            throw LinkInterrupted();
        }
        if (now >= limit) {
            Logger::log(Logger::ERROR, "SerialPortHandler::settle() the line is not quiet after %d bytes", discarded);
            lineBroken();
            throw SerialException(SerialException::PORT_FLOODED);
        }
        const int n = m_port->read(scratch, sizeof scratch, std::min(quietUntil, limit));
        if (n < 0) {
            // A failed line: the command's write tells.
            break;
        }
        discarded += n;
    }
    if (discarded > 0) {
        Logger::log(Logger::MESSAGE, "SerialPortHandler::settle() %d bytes of an unfinished reply discarded",
                    discarded);
    }
    if (discarded > 0 || m_cut) {
        lineBroken();
    }
    m_unsettled = false;
    m_cut = false;
    return true;
}

int SerialPortHandler::exchange(const unsigned char* command, unsigned length, unsigned char* reply,
                                unsigned expected, unsigned maximum, ReplyLength kind)
{
    SendString(command, static_cast<int>(length));
    // The command is on the line: an answer's bytes follow from here.
    const auto sent = m_port->lastTraffic();
    SerialPort::ReadRule rule;
    rule.expected = expected;
    rule.bridge = LineTime::of(std::chrono::milliseconds(MAX_REPLY_PAUSE_MS));
    // A longer reply's next byte follows within one character time.
    rule.quiet = m_port->charTime() + LineTime::of(std::chrono::microseconds(100));
    if (kind == ReplyLength::LEARNT) {
        rule.toDeadline = true;
    } else {
        // A reply that has not begun is waited for as long as a pause
        // inside one: a late answer is no lost one.
        rule.firstByteBy = after(readTimeoutMs(maximum) + MAX_REPLY_PAUSE_MS);
    }
    const int n = m_port->read(reply, maximum, after(readTimeoutMs(maximum)), rule);
    if (kind == ReplyLength::LEARNT && n > 0
        && m_port->firstByteAt()
               > sent + m_port->charTime() + LineTime::of(std::chrono::milliseconds(ANSWER_START_MS))) {
        // The unit answers at once, whatever pauses it makes inside: bytes
        // that began later are the rest of an earlier reply, and their
        // count agrees with nothing, before or after.
        Logger::log(Logger::MESSAGE, "SerialPortHandler::exchange() %d bytes begun late, no answer", n);
        m_unsettled = true;
        m_cut = true;
        m_unsettledAt = SerialPort::Clock::now();
        lineBroken();
        return n;
    }
    if (n != static_cast<int>(expected)) {
        // An answer that never began left the line quiet for longer than
        // any pause already; one cut off part-way may still be coming.
        m_unsettled = n != 0 || kind == ReplyLength::LEARNT;
        m_unsettledAt = SerialPort::Clock::now();
        lineBroken();
    }
    return n;
}

int SerialPortHandler::request(const unsigned char* command, unsigned length, unsigned char* reply,
                               unsigned expected, unsigned maximum, ReplyLength kind)
{
    open();
    settle();
    return exchange(command, length, reply, expected, maximum, kind);
}

int SerialPortHandler::readUntil(unsigned char** buffer, const char* end, int timeoutMs)
{
    open();
    const auto deadline = after(static_cast<unsigned>(std::max(timeoutMs, 0)));
    const std::string tail = end ? end : "";
    std::string data;
    int result = 0;
    for (;;) {
        unsigned char byte;
        // One byte at a time: whatever follows the end string stays queued.
        const int n = m_port->read(&byte, 1, deadline);
        if (n <= 0) {
            result = (n < 0 && data.empty()) ? -1 : static_cast<int>(data.size());
            break;
        }
        data.push_back(static_cast<char>(byte));
        if (!tail.empty() && data.size() >= tail.size()
            && data.compare(data.size() - tail.size(), tail.size(), tail) == 0) {
            result = static_cast<int>(data.size());
            break;
        }
    }
    *buffer = new unsigned char[data.size() + 1];
    std::memcpy(*buffer, data.data(), data.size());
    (*buffer)[data.size()] = 0;
    return result;
}

void SerialPortHandler::setBaud(int baud)
{
    if (validBaud(baud) != m_baud) {
        lineBroken();
    }
    m_baud = validBaud(baud);
    if (isOpen()) {
        m_port->setBaudRate(m_baud);
    }
}

int SerialPortHandler::getBaud()
{
    return m_baud;
}

void SerialPortHandler::close()
{
    if (isOpen()) {
        m_port->close();
    }
}

int SerialPortHandler::flushInput()
{
    unsigned char scratch[8];
    for (int i = 0; i < 64; ++i) {
        const int n = read(scratch, 8);
        if (n < 8) {
            if (i > 0 || n != 0) {
                lineBroken();
            }
            return 8 * i + n;
        }
    }
    lineBroken();
    return -1;
}

int SerialPortHandler::drainInput(unsigned quietMs)
{
    open();
    unsigned char scratch[64];
    int discarded = 0;
    // As many bytes as flushInput lets go before it calls the line flooded.
    while (discarded < 512) {
        const int n = m_port->read(scratch, sizeof scratch, after(quietMs));
        if (n <= 0) {
            break;
        }
        discarded += n;
    }
    if (discarded > 0) {
        lineBroken();
    }
    return discarded < 512 ? discarded : -1;
}
