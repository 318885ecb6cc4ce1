#include "link/QuorProtocol.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "base/SerialException.h"
#include "base/UnicodeHelper.h"
#include "link/CommunicationBase.h"
#include "link/ECUState.h"
#include "link/ECUStateMgrBase.h"
#include "link/EcuIds.h"
#include "link/SerialNumber.h"

#include <algorithm>
#include <cstring>
#include <string>

int RUNTIME_LEN = QuorProtocol::DEFAULT_RUNTIME_LEN;

namespace {

const char RUNTIME_REQUEST[] = "A";
const char CMD_COMPILATION_TIME[] = "Manmdv";
const char CMD_VERSION[] = "ManmdV";
const char CMD_SERIAL[] = "Manmci";
const wxString INVALID = "INVALID";
const int SYNC_REQUESTS = 10;
const int SYNC_MARGIN = 10;
const int AIM_BLOCK = 5;
const int AIM_BLOCK_READS = 16;
const int AIM_BAD_BLOCKS = 4;

const char* lifeTail()
{
    static const std::string tail = std::string(41, '!') + " ";
    return tail.c_str();
}

// A reply as text: up to its first NUL, without white space at its end.
// Unit bytes end up in log files, one key a line, so any other control or
// non-ASCII byte becomes '?'.
wxString identityText(const unsigned char* bytes, int count)
{
    std::string text;
    for (int i = 0; i < count && bytes[i] != 0; ++i) {
        text.push_back(static_cast<char>(bytes[i]));
    }
    while (!text.empty() && std::strchr(" \t\r\n\v\f", text.back()) != nullptr) {
        text.pop_back();
    }
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            c = '?';
        }
    }
    return wxString::FromAscii(text.c_str());
}

} // namespace

QuorProtocol::QuorProtocol(CommunicationBase* port, ECUStateMgrBase* stateMgr) : m_port(port), m_stateMgr(stateMgr)
{
    Logger::log(Logger::MESSAGE, "START QuorProtocol ctor%s", lifeTail());
    m_aimOffsets = {{1, 0}, {17, 8}, {33, 12}, {45, 14}, {69, 16}, {101, 20}, {105, 22}};
    Logger::log(Logger::MESSAGE, "END QuorProtocol ctor%s", lifeTail());
}

QuorProtocol::~QuorProtocol()
{
    Logger::log(Logger::MESSAGE, "START QuorProtocol dtor%s", lifeTail());
    try {
        close();
    } catch (...) {
        // Nothing a destructor can do about a port that will not close.
    }
    delete m_stateMgr;
}

// --- state-driven reading -------------------------------------------------

int QuorProtocol::getECUData(unsigned char* buffer, bool resync)
{
    m_freshFrame = false;
    if (resync) {
        m_heldFrames.clear();
        m_readyFrame.clear();
        m_syncState = getState();
        Logger::log(Logger::MESSAGE, "QuorProtocol::getECUData(): SYNC state: %s", ECUState::getStateName(m_syncState));
        if (m_syncState == STATE_BOOT) {
            return STATE_BOOT;
        }
        if (m_syncState == STATE_RUNTIME || m_syncState == STATE_MENU) {
            if (m_syncState == STATE_RUNTIME) {
                // Into the menu for the identity; on as from the menu
                // whatever the walk answers.
                m_syncState = setState(STATE_MENU);
            }
            readFirmwareInfo();
            m_syncState = m_stateMgr->changeState(STATE_MENU, STATE_RUNTIME);
            Logger::log(Logger::MESSAGE, "QuorProtocol::getECUData(): speed: %i", m_stateMgr->getBaud());
            // Only a unit back in runtime answers "A"; a sync anywhere
            // else would read nothing and fail.
            if (m_syncState == STATE_RUNTIME) {
                syncRTDataLength(buffer);
            }
        }
        if (m_syncState != STATE_RUNTIME && m_syncState != STATE_AIM) {
            return m_syncState;
        }
    }
    int result;
    switch (m_syncState) {
    case STATE_RUNTIME:
        result = getRTData(buffer);
        break;
    case STATE_AIM:
        result = getAIMFrame(buffer);
        break;
    default:
        result = -1;
        break;
    }
    if (result != m_syncState) {
        m_heldFrames.clear();
        m_readyFrame.clear();
        m_syncState = getState();
    } else {
        m_freshFrame = true;
    }
    return m_syncState;
}

void QuorProtocol::syncRTDataLength(unsigned char* buffer)
{
    m_heldFrames.clear();
    m_readyFrame.clear();
    int previous = RUNTIME_LEN;
    int count = 0;
    bool agreed = false;
    // The tail of an earlier reply (a probe answer's line end, late from a
    // USB adapter) would be counted into the first answer.
    m_port->flushInput();
    uint64_t previousBreaks = m_port->lineBreaks();
    unsigned margin = SYNC_MARGIN;
    for (int requests = 1; requests <= SYNC_REQUESTS; ++requests) {
        // The answer's length is what is sought: a pause inside it must
        // not pass for its end. It waits its whole time-out, and one that
        // is still short of the length last seen is waited for across a
        // unit's pause. Two answers agree only with nothing discarded
        // between them: the rest of a paused answer is no answer.
        const unsigned expected = static_cast<unsigned>(std::clamp(previous, 0, MAX_RUNTIME_LEN));
        const unsigned maximum = std::min(expected + margin, static_cast<unsigned>(MAX_RUNTIME_LEN) + 1);
        count = m_port->request(reinterpret_cast<const unsigned char*>(RUNTIME_REQUEST), 1, buffer, expected,
                                maximum, CommunicationBase::ReplyLength::LEARNT);
        if (count < 0 || count > MAX_RUNTIME_LEN) {
            break;
        }
        if (count == previous && m_port->lineBreaks() == previousBreaks) {
            agreed = true;
            break;
        }
        margin = SYNC_MARGIN;
        if (count == static_cast<int>(maximum)) {
            // The answer filled the request and may go on: the next read
            // must not start in its tail, and asks for more than any frame.
            m_port->flushInput();
            margin = static_cast<unsigned>(MAX_RUNTIME_LEN) + 1;
        }
        previous = count;
        previousBreaks = m_port->lineBreaks();
    }
    Logger::log(Logger::MESSAGE, " QuorProtocol::syncRTDataLength(): length=%i", count);
    if (!agreed || count < 1 || count > MAX_RUNTIME_LEN) {
        Logger::log(Logger::WARNING, "QuorProtocol::syncRTDataLength() length %i not adopted, keeping %i", count,
                    RUNTIME_LEN);
        throw SerialException(SerialException::ECU_NOT_INITIALISED);
    }
    RUNTIME_LEN = count;
}

int QuorProtocol::getRTData(unsigned char* buffer)
{
    const int length = RUNTIME_LEN;
    if (length < 1 || length > MAX_RUNTIME_LEN) {
        throw SerialException(SerialException::ECU_NOT_INITIALISED);
    }
    if (m_readyFrame.size() == static_cast<size_t>(length)) {
        std::memcpy(buffer, m_readyFrame.data(), m_readyFrame.size());
        m_readyFrame.clear();
        return STATE_RUNTIME;
    }
    m_readyFrame.clear();
    for (int attempt = 0; attempt < RUNTIME_TRIES; ++attempt) {
        // One byte more than the frame shows a longer answer; it would
        // follow at once, so frames are not held back by a longer wait.
        const int count = m_port->request(reinterpret_cast<const unsigned char*>(RUNTIME_REQUEST), 1, m_nextFrame,
                                          static_cast<unsigned>(length), static_cast<unsigned>(length) + 1,
                                          CommunicationBase::ReplyLength::STREAMED);
        if (count == length) {
            // A frame held is whole when the frames after it came right
            // after it: a late byte of it would have been the next one's
            // first.
            const uint64_t breaks = m_port->lineBreaks();
            const bool unbroken = m_heldFrames.follows(breaks);
            const std::optional<std::vector<unsigned char>> taken =
                m_heldFrames.push(std::vector<unsigned char>(m_nextFrame, m_nextFrame + length), breaks);
            if (taken && taken->size() == static_cast<size_t>(length)) {
                std::memcpy(buffer, taken->data(), taken->size());
                return STATE_RUNTIME;
            }
            // Frames that follow on do not use up the tries; a break does.
            if (unbroken) {
                --attempt;
            }
            continue;
        }
        m_heldFrames.clear();
        m_readyFrame.clear();
        if (count == 0) {
            continue;
        }
        if (count < 0) {
            return count;
        }
        Logger::log(Logger::MESSAGE, "QuorProtocol::getRTData(): NOT SYNC (RUNTIME_LEN=%i,%i)", length, count);
        if (m_port->flushInput() < 0) {
            throw SerialException(SerialException::PORT_FLOODED);
        }
    }
    throw SerialException(SerialException::ECU_NOT_INITIALISED);
}

bool QuorProtocol::requestFrame()
{
    const int length = RUNTIME_LEN;
    if (length < 1 || length > MAX_RUNTIME_LEN) {
        return false;
    }
    const int count = m_port->request(reinterpret_cast<const unsigned char*>(RUNTIME_REQUEST), 1, m_nextFrame,
                                      static_cast<unsigned>(length), static_cast<unsigned>(length) + 1,
                                      CommunicationBase::ReplyLength::STREAMED);
    if (count != length) {
        m_heldFrames.clear();
        return false;
    }
    std::optional<std::vector<unsigned char>> taken =
        m_heldFrames.push(std::vector<unsigned char>(m_nextFrame, m_nextFrame + length), m_port->lineBreaks());
    if (taken) {
        m_readyFrame = std::move(*taken);
    }
    return true;
}

// --- identity -------------------------------------------------------------

bool QuorProtocol::queryIdentity(const char* command, unsigned most, unsigned least, int tries, wxString& out,
                                 int& count)
{
    // What earlier commands left on the line is no part of the answer.
    m_port->flushInput();
    for (int attempt = 0; attempt < tries; ++attempt) {
        m_port->SendString(reinterpret_cast<const unsigned char*>(command), static_cast<int>(std::strlen(command)));
        // Answers differ in length: only the whole time-out tells the end,
        // counted from the first byte of one that begins late.
        count = m_port->awaitReply(m_reply, most + 2, most + 2, CommunicationBase::MAX_REPLY_PAUSE_MS);
        if (count >= static_cast<int>(least)) {
            out = identityText(m_reply, count);
            return true;
        }
        out = INVALID;
        Logger::log(Logger::MESSAGE, "QuorProtocol::queryIdentity() %s: %d bytes, no answer", command, count);
        // An answer later still, or the rest of a cut one, would be read
        // joined to the next command's answer.
        m_port->drainInput(CommunicationBase::MAX_REPLY_PAUSE_MS);
    }
    return false;
}

void QuorProtocol::setIdentity(void (FirmwareInfo::*setter)(const wxString&), const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_infoLock);
    (m_info.*setter)(text);
}

void QuorProtocol::fetchFirmwareInfo()
{
    wxString text;
    int count = 0;
    queryIdentity(CMD_COMPILATION_TIME, 32, 20, 5, text, count);
    setIdentity(&FirmwareInfo::setCompilationTime, text);
    queryIdentity(CMD_VERSION, 10, 6, 5, text, count);
    setIdentity(&FirmwareInfo::setVersion, text);
    queryIdentity(CMD_SERIAL, 12, 12, 5, text, count);
    setIdentity(&FirmwareInfo::setSerialNumber, text);
}

void QuorProtocol::fetchTirelFirmwareInfo()
{
    wxString text;
    int count = 0;
    const bool ok = queryIdentity(CMD_SERIAL, 12, 12, 5, text, count);
    const SerialNumber serial(m_reply, ok ? static_cast<size_t>(count) : 0);
    Logger::log(Logger::MESSAGE, "QuorProtocol::fetchTirelFirmwareInfo(): %s", text);
    Logger::log(Logger::MESSAGE, "QuorProtocol::fetchTirelFirmwareInfo(): %s", serial.toHexText());
    // A failed query leaves too few bytes to compute anything from.
    setIdentity(&FirmwareInfo::setSerialNumber, ok ? serial.getSerialNumberText() : INVALID);
}

FirmwareInfo QuorProtocol::readFirmwareInfo()
{
    try {
        if (m_stateMgr->getDevice() == DEVICE_TIREL) {
            fetchTirelFirmwareInfo();
        } else {
            fetchFirmwareInfo();
        }
    } catch (const SerialException& e) {
        Logger::log(Logger::WARNING, "QuorProtocol::readFirmwareInfo() ended by serial error %i", e.getCode());
    }
    return getFirmwareInfo();
}

FirmwareInfo QuorProtocol::getFirmwareInfo() const
{
    std::lock_guard<std::mutex> lock(m_infoLock);
    return m_info;
}

// --- wrappers -------------------------------------------------------------

int QuorProtocol::getState()
{
    return m_stateMgr->getState();
}

int QuorProtocol::getDevice()
{
    return m_stateMgr->getDevice();
}

int QuorProtocol::setState(int target)
{
    return m_stateMgr->setState(target);
}

int QuorProtocol::flushInput()
{
    return m_port->flushInput();
}

int QuorProtocol::send(const wxString& text)
{
    return m_port->sendCommand(UnicodeHelper::toCString(text).c_str());
}

int QuorProtocol::sendCommand(const char* text)
{
    return m_port->sendCommand(text);
}

int QuorProtocol::write(const unsigned char* bytes, int n)
{
    return m_port->SendString(bytes, n);
}

int QuorProtocol::sendChunked(const unsigned char* bytes, unsigned n, unsigned chunk)
{
    return m_port->sendChunked(bytes, n, chunk);
}

int QuorProtocol::read(unsigned char* bytes, unsigned n)
{
    return m_port->read(bytes, n);
}

int QuorProtocol::read(unsigned char* bytes, unsigned expected, unsigned maximum)
{
    return m_port->read(bytes, expected, maximum);
}

int QuorProtocol::awaitReply(unsigned char* bytes, unsigned expected, unsigned maximum, unsigned lateMs)
{
    return m_port->awaitReply(bytes, expected, maximum, lateMs);
}

int QuorProtocol::drainInput(unsigned quietMs)
{
    return m_port->drainInput(quietMs);
}

int QuorProtocol::request(const wxString& command, unsigned char* reply, unsigned expected, unsigned maximum)
{
    const std::string narrow = UnicodeHelper::toCString(command);
    return m_port->request(reinterpret_cast<const unsigned char*>(narrow.data()), static_cast<unsigned>(narrow.size()),
                           reply, expected, maximum);
}

uint64_t QuorProtocol::lineBreaks()
{
    return m_port->lineBreaks();
}

int QuorProtocol::writeWord(int value)
{
    unsigned char word[2];
    Math::putBigEndian(value, word, 2);
    return m_port->SendString(word, 2);
}

int QuorProtocol::readUntil(unsigned char** buffer, const char* end, int timeoutMs, bool* endSeen)
{
    int n = m_port->readUntil(buffer, end, timeoutMs);
    // The caller gets the line without its end string.
    const int endLength = end ? static_cast<int>(std::strlen(end)) : 0;
    const bool seen = n >= endLength && endLength > 0 && *buffer
                      && std::memcmp(*buffer + n - endLength, end, static_cast<size_t>(endLength)) == 0;
    if (seen) {
        n -= endLength;
        (*buffer)[n] = 0;
    }
    if (endSeen != nullptr) {
        *endSeen = seen;
    }
    return n;
}

void QuorProtocol::close()
{
    m_syncState = STATE_NONE;
    m_heldFrames.clear();
    m_readyFrame.clear();
    m_port->close();
}

wxString QuorProtocol::getErrorText(int) const
{
    return wxString();
}

// --- AIM frame reader -----------------------------------------------------

int QuorProtocol::getAIMOffset(int channel) const
{
    const auto it = m_aimOffsets.find(channel);
    return it == m_aimOffsets.end() ? AIM_OTHER_OFFSET : it->second;
}

int QuorProtocol::readAIMBlock(unsigned char* block)
{
    int got = 0;
    for (int i = 0; i < AIM_BLOCK_READS && got < AIM_BLOCK; ++i) {
        const int n = m_port->read(block + got, static_cast<unsigned>(AIM_BLOCK - got));
        if (n < 0) {
            break;
        }
        got += n;
    }
    return got;
}

void QuorProtocol::storeAIMValue(int channel)
{
    m_aimValues[channel] = m_aimParser.getValue();
}

void QuorProtocol::fillAIMFrame(unsigned char* buffer)
{
    for (const auto& [channel, value] : m_aimValues) {
        Math::putBigEndian(value, buffer + getAIMOffset(channel), 2);
    }
}

int QuorProtocol::getAIMFrame(unsigned char* buffer)
{
    int bad = 0;
    while (bad < AIM_BAD_BLOCKS) {
        unsigned char block[AIM_BLOCK] = {};
        if (readAIMBlock(block) < AIM_BLOCK) {
            // A short block is never parsed: its gaps would hold bytes of
            // no packet.
            ++bad;
            continue;
        }
        const int r = m_aimParser.parseBlock(block);
        if (r == AIMParser::PACKET) {
            const int channel = m_aimParser.getChannel();
            if (m_aimValues.count(channel) == 0) {
                storeAIMValue(channel);
                bad = 0;
                continue;
            }
            // The cycle came round: the packet opens the next one.
            fillAIMFrame(buffer);
            m_aimValues.clear();
            storeAIMValue(channel);
            return STATE_AIM;
        }
        if (r > 0) {
            unsigned char skipped[AIM_BLOCK];
            m_port->read(skipped, static_cast<unsigned>(r));
        }
        ++bad;
    }
    return -1;
}
