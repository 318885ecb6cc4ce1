#include "link/IHexParser.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "link/FirmwareData.h"

#include <cstdio>

namespace {

// Digit values by byte, as Math reads hex digits, -1 for any other byte:
// looked up for every character of a file.
struct HexTable
{
    signed char value[256];
    HexTable()
    {
        for (unsigned c = 0; c < 256; ++c) {
            const unsigned char d = Math::hexDigitValue(wxUniChar(c));
            value[c] = d == 255 ? -1 : static_cast<signed char>(d);
        }
    }
};
const HexTable HEX;

inline int hexValue(unsigned char c)
{
    return HEX.value[c];
}

// A record digit's value; any other character is reported, noted in bad
// (the first one) and read as 0.
inline int recordDigit(unsigned char c, int& bad)
{
    const int d = hexValue(c);
    if (d < 0) {
        printf("ERROR: not a hexa digit: %c\n", c);
        if (bad < 0) {
            bad = c;
        }
        return 0;
    }
    return d;
}

bool allHex(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (hexValue(static_cast<unsigned char>(text[i])) < 0) {
            return false;
        }
    }
    return true;
}

wxString badDigitReason(int c)
{
    return c > 0x20 && c < 0x7F ? wxString::Format("not a hex digit '%c'", c)
                                : wxString::Format("not a hex digit (byte 0x%02X)", static_cast<unsigned>(c));
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

} // namespace

IHexParser::IHexParser(unsigned device)
    : m_pageSize(static_cast<uint16_t>(FirmwareData::pageSizeFor(device))),
      m_firmwareData(std::make_unique<FirmwareData>(device))
{
    // Lines are scanned as bytes; text is made only for the log.
    m_convertLines = false;
}

IHexParser::~IHexParser() = default;

FirmwareData* IHexParser::getFirmwareData()
{
    return m_firmwareData.release();
}

void IHexParser::reject(const wxString& reason)
{
    if (m_rejectedLines++ == 0) {
        m_rejectedLine = m_lineNo + 1;
        m_rejectReason = reason;
    }
}

wxString IHexParser::lineText(const char* bytes, size_t length) const
{
    return wxString(bytes, wxConvISO8859_1, length);
}

void IHexParser::parseLine()
{
    if (!m_firmwareData) {
        return;
    }
    size_t length = 0;
    const char* line = lineBytes(&length);
    while (length > 0 && isSpace(static_cast<unsigned char>(*line))) {
        ++line;
        --length;
    }
    // A CR left at the end would make an 8-digit checksum field 9 long.
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) {
        --length;
    }
    if (length <= 1 || line[0] == '#') {
        if (length == 1 && line[0] == ':') {
            reject("short line");
        }
        return;
    }
    size_t recordStart = 0;
    if (line[0] == ':') {
        m_firmwareData->setType(FirmwareData::TYPE_IHEX);
        recordStart = 1;
    } else if (line[0] == 'C' && line[1] == ':') {
        m_firmwareData->setType(FirmwareData::TYPE_CRYPTO);
        recordStart = 2;
    } else {
        return;
    }
    size_t recordEnd = recordStart;
    while (recordEnd < length && line[recordEnd] != ':') {
        ++recordEnd;
    }
    const size_t recordText = recordEnd - recordStart;
    // The third field runs to the next ':' or the end of the line.
    const char* field2 = nullptr;
    size_t field2Length = 0;
    if (recordEnd < length) {
        field2 = line + recordEnd + 1;
        while (recordEnd + 1 + field2Length < length && field2[field2Length] != ':') {
            ++field2Length;
        }
    }
    if (recordText <= 9) {
        reject("short line");
        return;
    }
    if (recordText > MAX_RECORD_TEXT) {
        reject("line too long");
        // Too long for the decode buffer: named by the type its text gives.
        const int hi = hexValue(static_cast<unsigned char>(line[recordStart + 6]));
        const int lo = hexValue(static_cast<unsigned char>(line[recordStart + 7]));
        const unsigned type = static_cast<unsigned>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
        Logger::log(Logger::ERROR, "IHexParser() hexfile line neglected (type=%02x): %s", type,
                    lineText(line, length));
        return;
    }

    m_recordLength = recordText / 2;
    const auto* text = reinterpret_cast<const unsigned char*>(line + recordStart);
    int badDigit = -1;
    unsigned sum = 0;
    for (size_t i = 0; i < m_recordLength; ++i) {
        int high = hexValue(text[2 * i]);
        int low = hexValue(text[2 * i + 1]);
        if ((high | low) < 0) {
            high = recordDigit(text[2 * i], badDigit);
            low = recordDigit(text[2 * i + 1], badDigit);
        }
        const auto value = static_cast<unsigned char>(high * 16 + low);
        m_record[i] = value;
        sum += value;
    }

    const unsigned type = m_record[3];
    const unsigned count = m_record[0];
    // Every record is checked whole, whatever its type: a damaged type
    // digit would otherwise pass a data line off as a record to neglect.
    const size_t wholeText = 2 * (static_cast<size_t>(count) + 5);
    if (badDigit >= 0) {
        reject(badDigitReason(badDigit));
    } else if (recordText < wholeText) {
        reject("short line");
    } else if (recordText > wholeText) {
        reject("line longer than its byte count");
    } else if ((sum & 0xFF) != 0) {
        reject("checksum error");
    } else if (type == 0 && recordStart == 2 && (field2 == nullptr || field2Length != 8 || !allHex(field2, 8))) {
        reject("page checksum is not 8 hex digits");
    } else if (type == 1) {
        m_endRecord = true;
    }
    switch (type) {
    case 0: {
        if (m_recordLength < count + 5) {
            // The count promises more data than the line holds.
            Logger::log(Logger::ERROR, "IHexParser() hexfile line neglected (type=%02x): %s", type,
                        lineText(line, length));
            return;
        }
        if ((sum & 0xFF) != 0) {
            Logger::log(Logger::ERROR, "IHexParser() hexfile line neglected (type2)(checksum error): %s",
                        lineText(line, length));
            return;
        }
        int page = 0;
        fillFirmwareData(page);
        if (m_firmwareData->getType() == FirmwareData::TYPE_CRYPTO && field2 != nullptr && field2Length == 8) {
            m_firmwareData->setPageCheckSum(page, Math::hexToInt(lineText(field2, field2Length)));
        }
        break;
    }
    case 2:
        m_baseAddress += 0x10000;
        break;
    case 4:
        m_baseAddress += 0x10000;
        Logger::log(Logger::ERROR, "IHexParser() hexfile line neglected (type=%02x): %s", type, lineText(line, length));
        break;
    default:
        Logger::log(Logger::ERROR, "IHexParser() hexfile line neglected (type=%02x): %s", type, lineText(line, length));
        break;
    }
}

bool IHexParser::fillFirmwareData(int& page)
{
    const uint32_t address = static_cast<uint32_t>(m_record[1]) * 256 + m_record[2] + m_baseAddress;
    page = static_cast<int>((address / m_pageSize) & 0xFFFF);
    const unsigned offset = address % m_pageSize;
    const unsigned n = m_record[0];
    const unsigned char* data = m_record + 4;
    if (offset + n > m_pageSize) {
        const unsigned head = m_pageSize - offset;
        const unsigned tail = offset + n - m_pageSize;
        Logger::log(Logger::ERROR, "IHexParser::fillFirmwareData() offset out of bounds: page: %u, offset%u, len: %u",
                    static_cast<unsigned>(page), offset, n);
        Logger::log(Logger::ERROR, "IHexParser::fillFirmwareData() address: %04X", static_cast<unsigned>(address));
        m_firmwareData->setPageData((page + 1) & 0xFFFF, 0, data + head, tail);
        Logger::log(Logger::ERROR, "IHexParser::fillFirmwareData() nextPageOffset: %i, nextPageDataLength: %i",
                    static_cast<int>(head), static_cast<int>(tail));
    }
    m_firmwareData->setPageData(page, offset, data, n);
    return true;
}
