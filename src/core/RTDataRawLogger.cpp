/*
 * Writes raw records to a binary log made of one header block and then data blocks of a fixed
 * size. Records collect in m_block until the next one no longer fits; then the GPS record is put
 * in its place and the block goes to the file. Block and record size must be set before open(),
 * which also fixes the GPS layout for the whole file. logRecord can start the file itself through
 * a callback. The public methods take a recursive mutex, while clearBlock, write, flushBlock,
 * putGPSData and the Locked methods rely on the caller holding it.
 */
#include "core/RTDataRawLogger.h"

#include "base/Logger.h"
#include "core/GPSData.h"
#include "core/RawLogHelper.h"

#include <cstring>

namespace {

// Header text is 8-bit: other characters, and anything that would end a
// line or the header early, become "?".
std::string headerText(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        // A tab or a line feed becomes "?", as does U+0416, while U+00E9 is kept as the single
        // byte 0xE9.
        const unsigned v = c.GetValue();
        out += (v < 0x20 || v == 0x7F || v > 0xFF) ? '?' : static_cast<char>(v);
    }
    return out;
}

} // namespace

RTDataRawLogger::RTDataRawLogger(GPSData* gps) : m_gps(gps) {}

// Closing can still read the GPS record for the last block, so the GPSData object must outlive the
// logger.
RTDataRawLogger::~RTDataRawLogger()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeLocked();
}

void RTDataRawLogger::setFileName(const wxString& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fileName = path;
}

wxString RTDataRawLogger::getFileName() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fileName;
}

bool RTDataRawLogger::setRecordSize(int size)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (size < 1 || size > RawLogHelper::MAX_DATA_LENGTH) {
        Logger::log(Logger::ERROR, "RTDataRawLogger::setRecordSize() refused: %d", size);
        return false;
    }
    m_recordSize = size;
    return true;
}

int RTDataRawLogger::getRecordSize() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_recordSize;
}

bool RTDataRawLogger::setBlockSize(int size)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (size < RawLogHelper::MIN_BLOCK_SIZE || size > RawLogHelper::MAX_BLOCK_SIZE) {
        Logger::log(Logger::ERROR, "RTDataRawLogger::setBlockSize() refused: %d", size);
        return false;
    }
    // Whatever the old block had collected is dropped, so the size belongs before open().
    m_block.assign(static_cast<size_t>(size), 0);
    clearBlock();
    m_fillPosition = 0;
    return true;
}

int RTDataRawLogger::getBlockSize() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return static_cast<int>(m_block.size());
}

void RTDataRawLogger::clearBlock()
{
    if (!m_block.empty()) {
        std::memset(m_block.data(), 0, m_block.size());
        // The last byte of a block is a line feed. Records never overwrite it, because
        // appendLocked demands more room than the record needs.
        m_block.back() = 0x0A;
    }
}

void RTDataRawLogger::setEnabled(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!on) {
        // Closed before m_enabled changes, since putGPSData does nothing when logging is off and a
        // complete last block would lose its GPS record.
        closeLocked();
    }
    m_enabled = on;
    // Cleared for both on and off, so the next logged record asks for a new file.
    m_headerWritten = false;
}

bool RTDataRawLogger::isEnabled() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_enabled;
}

void RTDataRawLogger::setGPSFlag(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_gpsFlag = on;
}

bool RTDataRawLogger::getGPSFlag() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_gpsFlag;
}

bool RTDataRawLogger::isHeaderWritten() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_headerWritten;
}

void RTDataRawLogger::clearHeaderWritten()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The open file stays open; the next logRecord calls its startFile, and open() then closes the
    // old one.
    m_headerWritten = false;
}

void RTDataRawLogger::setHeaderValue(const wxString& key, const wxString& value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Takes effect at the next open(), the only place where the header is written.
    m_header[key] = value;
}

int RTDataRawLogger::getFileGPSLength() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fileGpsLength;
}

bool RTDataRawLogger::isOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_stream != nullptr;
}

void RTDataRawLogger::write(const unsigned char* bytes, size_t n)
{
    // m_stream must be open. Each write is flushed at once, so finished blocks do not wait in the
    // stream's buffer. A failure is logged once per file, as open() resets the flag.
    if (std::fwrite(bytes, 1, n, m_stream) != n || std::fflush(m_stream) != 0) {
        if (!m_writeFailed) {
            Logger::log(Logger::ERROR, "RTDataRawLogger cannot write to %s", m_fileName);
        }
        m_writeFailed = true;
    }
}

bool RTDataRawLogger::open()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The previous file is finished first, because its last block still needs the old GPS length
    // and position that are replaced below.
    closeLocked();
    if (m_block.empty() || m_recordSize < 1) {
        Logger::log(Logger::ERROR, "RTDataRawLogger::open() no block or record size for %s",
                    m_fileName);
        return false;
    }
    m_stream = std::fopen(m_fileName.fn_str(), "wb");
    if (m_stream == nullptr) {
        Logger::log(Logger::ERROR, "RTDataRawLogger::open() cannot create %s", m_fileName);
        return false;
    }
    m_writeFailed = false;
    const int blockSize = static_cast<int>(m_block.size());
    // Fixed for the life of the file: changing the GPS flag later has no effect until the next
    // open().
    m_fileGpsLength = 0;
    if (m_gpsFlag && m_gps != nullptr) {
        if (RawLogHelper::isValidLayout(blockSize, m_recordSize, RawLogHelper::GPS_RECORD_LENGTH)) {
            m_fileGpsLength = RawLogHelper::GPS_RECORD_LENGTH;
            m_gpsPosition =
                RawLogHelper::gpsPosition(blockSize, m_recordSize, RawLogHelper::GPS_RECORD_LENGTH);
        } else {
            Logger::log(Logger::WARNING,
                        "RTDataRawLogger::open() records of %d bytes leave no room for the GPS "
                        "record: %s is written without GPS data",
                        m_recordSize, m_fileName);
        }
    }
    // Replaces any value set by hand, so the header states the length really used, 0 when the
    // blocks carry no GPS record.
    m_header[RawLogHelper::GPS_DATA_LENGTH] = wxString::Format("%i", m_fileGpsLength);

    // The header block is 512 bytes whatever the data blocks are; lines
    // that would not fit are left out.
    unsigned char header[RawLogHelper::HEADER_SIZE] = {};
    header[RawLogHelper::HEADER_SIZE - 1] = 0x0A;
    std::string text = std::string(RawLogHelper::HEADER_LINE) + "\n";
    for (const auto& entry : m_header) {
        const std::string line = headerText(entry.first) + "=" + headerText(entry.second) + "\n";
        // One byte is kept for the closing line feed, leaving 511 for text. After 500 bytes a line
        // of 11 still fits and one of 12 is left out; a shorter line later in the map may still go
        // in.
        if (text.size() + line.size() > RawLogHelper::HEADER_SIZE - 1) {
            Logger::log(Logger::WARNING, "RTDataRawLogger::open() header line left out: %s",
                        entry.first);
            continue;
        }
        text += line;
    }
    std::memcpy(header, text.data(), text.size());
    write(header, sizeof header);
    clearBlock();
    m_fillPosition = 0;
    if (m_gps != nullptr) {
        // A capture marked for an earlier file must not show up in this one's first block.
        m_gps->setCaptureIndex(GPSData::NO_CAPTURE);
    }
    m_headerWritten = true;
    return true;
}

void RTDataRawLogger::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeLocked();
}

void RTDataRawLogger::closeLocked()
{
    // Makes closing repeatable, so open(), setEnabled(false) and the destructor can call it
    // without checking.
    if (m_stream == nullptr) {
        return;
    }
    // At zero, the last block has already been written or no record came, so no empty block is
    // added.
    if (m_fillPosition != 0) {
        // A block that no further record fits is complete and keeps its
        // GPS record; a partly filled one has zeros in its place.
        if (m_recordSize > 0 &&
            m_recordSize >= static_cast<int>(m_block.size()) - m_fileGpsLength - m_fillPosition) {
            // The test above is the one appendLocked uses to send a block out. With a 512-byte
            // block, no GPS record and 100-byte records, 500 filled bytes count as complete and
            // 400 do not.
            putGPSData();
        }
        // The whole block is written even when partly filled, so the file keeps to whole blocks.
        write(m_block.data(), m_block.size());
    }
    std::fclose(m_stream);
    m_stream = nullptr;
    // A new file never starts with this one's records.
    clearBlock();
    m_fillPosition = 0;
}

void RTDataRawLogger::putGPSData()
{
    // m_gpsPosition is only valid for a file opened with GPS data, so a zero length must stop
    // here.
    if (m_fileGpsLength == 0 || !m_enabled || m_gps == nullptr || m_block.empty()) {
        return;
    }
    unsigned char record[RawLogHelper::GPS_RECORD_LENGTH] = {};
    if (m_gps->getLength() >= RawLogHelper::GPS_RECORD_LENGTH) {
        // copyTo is given a buffer of the object's full length, which may exceed the part kept in
        // the block. A shorter GPS record is not copied, and zeros stand in for it, apart from the
        // capture index.
        std::vector<unsigned char> whole(static_cast<size_t>(m_gps->getLength()));
        m_gps->copyTo(whole.data());
        std::memcpy(record, whole.data(), sizeof record);
    }
    // The capture of this block, not the one the record was last packed
    // with.
    record[GPSData::CAPTURE_INDEX] = m_gps->getCaptureIndex();
    std::memcpy(m_block.data() + m_gpsPosition, record, sizeof record);
}

void RTDataRawLogger::flushBlock()
{
    write(m_block.data(), m_block.size());
    m_fillPosition = 0;
    // Without this, bytes of the old block would remain behind the records of a partly filled one.
    clearBlock();
}

void RTDataRawLogger::append(const unsigned char* bytes, int n)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    appendLocked(bytes, n);
}

void RTDataRawLogger::appendLocked(const unsigned char* bytes, int n)
{
    if (m_stream == nullptr || n < 1) {
        return;
    }
    // The space for records, which ends where the length of the GPS record has been set aside.
    const int room = static_cast<int>(m_block.size()) - m_fileGpsLength;
    if (n >= room) {
        // Could never fit a block.
        return;
    }
    // With 512 bytes of room and 100-byte records, the fifth fits since 100 is less than 512 -
    // 400. The sixth meets 100 >= 512 - 500, so the block is sent and that record starts the next
    // one.
    if (n >= room - m_fillPosition) {
        // Must come before flushBlock, which writes the block and then clears it.
        putGPSData();
        flushBlock();
        if (m_gps != nullptr) {
            // The index counts records within one block, so the new block starts without a capture
            // until markGPSCapture sets one.
            m_gps->setCaptureIndex(GPSData::NO_CAPTURE);
        }
    }
    std::memcpy(m_block.data() + m_fillPosition, bytes, static_cast<size_t>(n));
    m_fillPosition += n;
}

void RTDataRawLogger::appendRecord(const unsigned char* record)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The record must hold at least m_recordSize bytes, since no length is passed along.
    appendLocked(record, m_recordSize);
}

void RTDataRawLogger::logRecord(const unsigned char* record, const std::function<void()>& startFile)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_enabled) {
        return;
    }
    if (!m_headerWritten && startFile) {
        // Called with the mutex held; being recursive, it lets the callback use setFileName,
        // setHeaderValue and open() on this logger. If open() fails, the header flag stays false,
        // this record is dropped and the next one tries again.
        startFile();
    }
    appendLocked(record, m_recordSize);
}

void RTDataRawLogger::writeRaw(const unsigned char* bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_stream != nullptr && !m_block.empty()) {
        // Writes one ready-made block past m_block, so records still collecting there are
        // unaffected. The caller must supply getBlockSize() bytes.
        write(bytes, m_block.size());
    }
}

void RTDataRawLogger::markGPSCapture()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_gps == nullptr) {
        return;
    }
    // The zero-based index of the last record in the block: 300 filled bytes with 100-byte records
    // give 300 / 100 - 1 = 2. An empty block gives -1, which is stored as NO_CAPTURE, as is an
    // index above 254.
    const int index = m_recordSize > 0 ? m_fillPosition / m_recordSize - 1 : -1;
    m_gps->setCaptureIndex(index < 0 || index > 254 ? GPSData::NO_CAPTURE
                                                    : static_cast<unsigned char>(index));
}
