/*
 * Turns a raw log file into a run of frame records, each followed by the GPS record of its block.
 * parseHeader has to succeed first: it reads the key lines, checks the sizes and loads the first
 * block. From then on readNext copies records out of that one buffered block and calls loadBlock
 * whenever the read position reaches m_recordEnd.
 */
#include "core/RawLogReader.h"

#include "core/RawLogHelper.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

RawLogReader::~RawLogReader()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void RawLogReader::setFileName(const wxString& path)
{
    m_fileName = path;
    rewind();
}

void RawLogReader::rewind()
{
    if (m_file != nullptr) {
        std::fseek(m_file, RawLogHelper::HEADER_SIZE, SEEK_SET);
    }
    // Used up: the next read loads a block.
    m_readPosition = m_blockSize;
}

// Runs ahead of the records handed out, since blocks are read whole: it moves in block steps.
long RawLogReader::getPosition() const
{
    return m_file != nullptr ? std::ftell(m_file) : 0;
}

void RawLogReader::readKeys(const unsigned char* header)
{
    // The text ends at the first zero byte; ISO 8859-1 maps each byte to a character, so no header
    // fails to convert.
    const size_t end = strnlen(reinterpret_cast<const char*>(header), RawLogHelper::HEADER_SIZE);
    const wxString text(reinterpret_cast<const char*>(header), wxConvISO8859_1, end);
    size_t start = 0;
    while (start < text.length()) {
        size_t stop = text.find('\n', start);
        if (stop == wxString::npos) {
            stop = text.length();
        }
        const wxString line = text.substr(start, stop - start);
        start = stop + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == wxString::npos) {
            m_keys[line] = wxString();
        } else {
            m_keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
}

int RawLogReader::number(const char* key) const
{
    const auto it = m_keys.find(key);
    // Nine digits at most keep the value below 1,000,000,000, inside an int.
    if (it == m_keys.end() || it->second.empty() || it->second.length() > 9) {
        return -1;
    }
    int value = 0;
    for (wxUniChar c : it->second) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return value;
}

int RawLogReader::parseHeader()
{
    m_keys.clear();
    struct stat info;
    // Tested before opening, since fopen on a named pipe would wait for a writer.
    if (m_fileName.empty() || ::stat(m_fileName.fn_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    std::FILE* file = std::fopen(m_fileName.fn_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    unsigned char header[RawLogHelper::HEADER_SIZE];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        std::fclose(file);
        return -1;
    }
    readKeys(header);

    const int blockSize = number(RawLogHelper::BLOCK_SIZE);
    if (blockSize < RawLogHelper::MIN_BLOCK_SIZE || blockSize > RawLogHelper::MAX_BLOCK_SIZE) {
        std::fclose(file);
        return -10;
    }
    const int dataLength = number(RawLogHelper::DATA_LENGTH);
    int gpsLength = 0;
    // A missing key means no GPS record, but a malformed value gives -1, which isValidLayout
    // refuses.
    if (m_keys.count(RawLogHelper::GPS_DATA_LENGTH) != 0) {
        gpsLength = number(RawLogHelper::GPS_DATA_LENGTH);
    }
    if (!RawLogHelper::isValidLayout(blockSize, dataLength, gpsLength)) {
        std::fclose(file);
        return -11;
    }

    // The sizes have passed, so the former file can go; the new one stands right behind its
    // header, where loadBlock starts.
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    m_file = file;
    m_length = static_cast<long>(info.st_size);
    m_blockSize = blockSize;
    m_dataLength = dataLength;
    m_gpsLength = gpsLength;
    m_recordsPerBlock = RawLogHelper::recordsPerBlock(blockSize, dataLength, gpsLength);
    m_gpsPosition = RawLogHelper::gpsPosition(blockSize, dataLength, gpsLength);
    m_block.assign(static_cast<size_t>(blockSize), 0);
    // A log with a header but no whole block still parses; its first readNext then gives -2.
    m_readPosition = loadBlock() ? 0 : m_blockSize;
    m_parsed = true;
    return 0;
}

bool RawLogReader::loadBlock()
{
    if (std::fread(m_block.data(), 1, m_block.size(), m_file) != m_block.size()) {
        m_recordEnd = 0;
        return false;
    }
    int records = m_recordsPerBlock;
    struct stat info;
    const long position = std::ftell(m_file);
    // Only the last whole block of the file can hold padding.
    if (::fstat(fileno(m_file), &info) == 0 && position >= 0 && info.st_size - position < m_blockSize) {
        const auto zero = [](unsigned char b) { return b == 0; };
        // With 24 records of 20 bytes, of which the last four are all zero, 20 remain and
        // m_recordEnd becomes 400; a zero record in front of a nonzero one stays.
        while (records > 0) {
            const unsigned char* record = m_block.data() + (records - 1) * m_dataLength;
            if (!std::all_of(record, record + m_dataLength, zero)) {
                break;
            }
            --records;
        }
    }
    m_recordEnd = records * m_dataLength;
    return true;
}

int RawLogReader::readNext(unsigned char* record)
{
    if (!m_parsed) {
        return -1;
    }
    // A loop, because a last block of nothing but zeros has m_recordEnd 0: it is passed over and
    // the next load fails.
    while (m_readPosition >= m_recordEnd) {
        if (!loadBlock()) {
            m_readPosition = m_blockSize;
            return -2;
        }
        m_readPosition = 0;
    }
    std::memcpy(record, m_block.data() + m_readPosition, static_cast<size_t>(m_dataLength));
    if (m_gpsLength > 0) {
        std::memcpy(record + m_dataLength, m_block.data() + m_gpsPosition,
                    static_cast<size_t>(m_gpsLength));
    }
    m_readPosition += m_dataLength;
    return 0;
}
