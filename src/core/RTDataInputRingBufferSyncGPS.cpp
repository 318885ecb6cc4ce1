/*
 * Turns the receiver's byte stream into GPS records. readNext takes one byte, which readByte
 * appends to the raw log's chunk and parseByte hands to the parser; a completed sentence is packed
 * into m_packed and published through the shared GPSData. The parser, m_packed and m_rmcNoFix
 * persist between calls, because a record is built up from both sentence kinds. Only the raw log's
 * state is guarded by the mutex, since another thread may switch or close that file.
 */
#include "core/RTDataInputRingBufferSyncGPS.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "base/SerialException.h"
#include "core/RTDataRawLogger.h"
#include "link/SerialPortHandler.h"

#include <algorithm>
#include <cstdint>

const char* const RTDataInputRingBufferSyncGPS::RAW_LOG_NAME = "rawGPSlog.txt";

namespace {

// The altitude field holds 23 bits above its offset; bit 7 of its first
// byte is the no-fix flag.
constexpr int64_t ALTITUDE_MAX = 0x7FFFFF;

} // namespace

RTDataInputRingBufferSyncGPS::RTDataInputRingBufferSyncGPS(RingBuffer* ring, MTConfigData* description,
                                                           SyncObj* sync, SerialPortHandler* port,
                                                           GPSData* gpsData, RTDataRawLogger* rawLogger)
    : RTDataInputRingBufferSync(ring, description, sync), m_port(port), m_gpsData(gpsData), m_rawLogger(rawLogger)
{
    // Until something marks a capture, the index byte must hold NO_CAPTURE, as the zero-filled
    // array would read as index 0.
    m_packed[GPSData::CAPTURE_INDEX] = GPSData::NO_CAPTURE;
}

RTDataInputRingBufferSyncGPS::~RTDataInputRingBufferSyncGPS()
{
    closeRawLog();
}

int RTDataInputRingBufferSyncGPS::readNext()
{
    // readByte must come first, since it fills m_byte. parseByte may then raise m_status from
    // STATUS_BYTE to STATUS_FIX, so the member is returned and not readByte's result.
    m_status = readByte();
    if (m_status == STATUS_BYTE) {
        parseByte();
    }
    return m_status;
}

int RTDataInputRingBufferSyncGPS::readByte()
{
    if (m_port == nullptr) {
        return STATUS_SERIAL_ERROR;
    }
    int n = 0;
    try {
        n = m_port->read(&m_byte, 1);
    } catch (const SerialException&) {
        return STATUS_SERIAL_ERROR;
    } catch (const std::exception& e) {
        Logger::log(Logger::ERROR, "RTDataInputRingBufferSyncGPS::readByte() %s", wxString(e.what()));
        return STATUS_NO_BYTE;
    }
    if (n < 0) {
        // The line failed (a receiver unplugged): closed, the next read
        // opens the port afresh instead of reading a dead device forever.
        m_port->close();
        return STATUS_SERIAL_ERROR;
    }
    if (n != 1) {
        return STATUS_NO_BYTE;
    }
    // Logged before parsing, so the raw log also holds bytes the parser rejects.
    logByte(m_byte);
    return STATUS_BYTE;
}

void RTDataInputRingBufferSyncGPS::logByte(unsigned char byte)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // The file is created lazily by the first byte after a switch, so switching alone leaves no
    // empty file behind.
    if (m_rawLog == nullptr && !m_rawLogFailed) {
        const wxString path =
            DirHelper::getStampedFileName(RAW_LOG_NAME, DirHelper::getDir(DIR_LOGS, true), true, true);
        m_rawLog = path.empty() ? nullptr : std::fopen(path.fn_str(), "wb");
        if (m_rawLog == nullptr) {
            // Tried again only after the next switch, not for every byte.
            m_rawLogFailed = true;
            Logger::log(Logger::ERROR, "RTDataInputRingBufferSyncGPS::readByte() cannot create %s", path);
        } else {
            m_rawLogPath = path;
        }
    }
    // Without a file the chunk is reused; the bytes are parsed all the same.
    if (m_chunkPosition == CHUNK_SIZE) {
        m_chunkPosition = 0;
    }
    m_chunk[m_chunkPosition++] = byte;
    // Bytes reach the file one full chunk at a time: the first 255 are only stored, and the 256th
    // writes and flushes them all. A shorter remainder waits for closeRawLogLocked.
    if (m_chunkPosition == CHUNK_SIZE && m_rawLog != nullptr) {
        if (std::fwrite(m_chunk, 1, CHUNK_SIZE, m_rawLog) != CHUNK_SIZE || std::fflush(m_rawLog) != 0) {
            Logger::log(Logger::ERROR, "RTDataInputRingBufferSyncGPS::readByte() cannot write %s", m_rawLogPath);
        }
        m_chunkPosition = 0;
    }
}

int RTDataInputRingBufferSyncGPS::parseByte()
{
    const int r = m_parser.parse(m_byte);
    if (r < 0) {
        return r;
    }
    // The capture is marked as soon as the sentence's type is known, while its remaining bytes are
    // still to come through later calls.
    if (r == NMEAParse::RMC_HEADER || r == NMEAParse::GGA_HEADER) {
        if (m_rawLogger != nullptr) {
            m_rawLogger->markGPSCapture();
        }
    } else if (r == NMEAParse::COMPLETE && packFix()) {
        // The whole record is handed over at once, after packing has finished, so a half-packed
        // one is never published.
        if (m_gpsData != nullptr) {
            m_gpsData->set(m_packed);
        }
        m_status = STATUS_FIX;
    }
    return r;
}

bool RTDataInputRingBufferSyncGPS::packFix()
{
    return packFix(m_parser, m_packed, m_rmcNoFix);
}

bool RTDataInputRingBufferSyncGPS::packFix(const NMEAParse& parser, unsigned char* record, bool& rmcNoFix)
{
    // Checked before the first write, so a faulty sentence leaves both the record and rmcNoFix as
    // they were.
    if (parser.errorbyte != 0) {
        return false;
    }
    // The parser clamps its numbers to +-(2^31 - 1), so negating is safe.
    Math::putBigEndian(parser.latitudeindicator == 'S' ? -parser.latitude : parser.latitude,
                       record + GPSData::LATITUDE, 4);
    Math::putBigEndian(parser.longnitudeindicator == 'W' ? -parser.longnitude : parser.longnitude,
                       record + GPSData::LONGITUDE, 4);
    // The sum is formed in 64 bits so that adding the offset cannot overflow, then limited to 23
    // bits. A sum of -5 is stored as 0, and 0x800000 as 0x7FFFFF.
    const int64_t altitude =
        std::clamp<int64_t>(static_cast<int64_t>(parser.antennaheight) + GPSData::ALTITUDE_OFFSET, 0, ALTITUDE_MAX);
    // Writing all three bytes also clears the flag bit left by the previous sentence; it is set
    // again below if needed.
    Math::putBigEndian(static_cast<int>(altitude), record + GPSData::ALTITUDE, 3);
    // An RMC whose status is not 'A' sets rmcNoFix. A following GGA with fix quality 1 still
    // reports no fix, and only an RMC with 'A' lifts it. A GGA with quality 0 flags its own record
    // without changing rmcNoFix.
    bool noFix = rmcNoFix;
    if (parser.getSentenceKind() == NMEAParse::GGA) {
        noFix = noFix || parser.positionindic == 0;
    } else {
        Math::putBigEndian(parser.speed, record + GPSData::SPEED, 2);
        rmcNoFix = parser.status != 'A';
        noFix = rmcNoFix;
    }
    if (noFix) {
        record[GPSData::ALTITUDE] |= GPSData::NO_FIX_BIT;
    }
    return true;
}

void RTDataInputRingBufferSyncGPS::setRawLogging(bool on)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_rawLogging = on;
    closeRawLogLocked();
}

bool RTDataInputRingBufferSyncGPS::isRawLogging() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_rawLogging;
}

void RTDataInputRingBufferSyncGPS::closeRawLog()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    closeRawLogLocked();
}

// The caller must hold m_logMutex; the mutex is not recursive, so locking here would deadlock
// setRawLogging and closeRawLog. Clearing the failure flag lets the next byte try to create a file
// again.
void RTDataInputRingBufferSyncGPS::closeRawLogLocked()
{
    m_rawLogFailed = false;
    if (m_rawLog == nullptr) {
        return;
    }
    // The pending chunk belongs to this file: nothing is carried over.
    if (m_chunkPosition > 0
        && std::fwrite(m_chunk, 1, static_cast<size_t>(m_chunkPosition), m_rawLog)
               != static_cast<size_t>(m_chunkPosition)) {
        Logger::log(Logger::ERROR, "RTDataInputRingBufferSyncGPS::setRawLogging() cannot write %s", m_rawLogPath);
    }
    m_chunkPosition = 0;
    if (std::fclose(m_rawLog) != 0) {
        Logger::log(Logger::ERROR, "RTDataInputRingBufferSyncGPS::setRawLogging() cannot close %s", m_rawLogPath);
    }
    m_rawLog = nullptr;
    m_rawLogPath.clear();
}

wxString RTDataInputRingBufferSyncGPS::getRawLogPath() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_rawLogPath;
}
