#include "link/IHexParser.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "link/ECUState.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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

// What DOS (Ctrl-Z), XMODEM (0x1A) and block copies (NUL) leave after a
// file's end.
bool isPadding(unsigned char c)
{
    return c == 0x1A || c == 0x00;
}

const char* formName(unsigned form)
{
    return form == FirmwareData::TYPE_CRYPTO ? "\"C:\"" : "plain \":\"";
}

// Where the 8-bit units' tool chains put what is not flash: the sections
// of a data memory, EEPROM, fuse, lock-bit and signature image. The N3 and
// the Tirel never take them from a firmware file; on the ARM unit these
// addresses are flash its page numbers reach.
struct Section
{
    uint32_t first;
    uint32_t last;
    const char* name;
};
const Section NOT_FLASH[] = {
    {0x800000, 0x80FFFF, "data-memory"}, {0x810000, 0x81FFFF, "EEPROM"},    {0x820000, 0x82FFFF, "fuse"},
    {0x830000, 0x83FFFF, "lock-bit"},    {0x840000, 0x84FFFF, "signature"},
};

const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

} // namespace

IHexParser::IHexParser(unsigned device)
    : m_device(device), m_pageSize(static_cast<uint16_t>(FirmwareData::pageSizeFor(device))),
      m_flashReach(FirmwareData::flashReach(device)), m_firmwareData(std::make_unique<FirmwareData>(device))
{
    // Lines are scanned as bytes; text is made only for the log.
    m_convertLines = false;
    setMaxFileSize(maxFileSize(device));
}

IHexParser::~IHexParser() = default;

size_t IHexParser::maxFileSize(unsigned device)
{
    return 4 * static_cast<size_t>(FirmwareData::flashReach(device)) + (1u << 20);
}

FirmwareData* IHexParser::getFirmwareData()
{
    return m_firmwareData.release();
}

void IHexParser::reject(const wxString& reason, bool forPlace)
{
    // A line counts once, by its first cause.
    if (m_lineNo == m_lastRejectedLineNo) {
        return;
    }
    m_lastRejectedLineNo = m_lineNo;
    if (m_rejectedLines++ == 0) {
        m_rejectedLine = m_lineNo + 1;
        m_rejectReason = reason;
        m_rejectedForPlace = forPlace;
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
    // An editor's UTF-8 byte-order mark would hide the first record.
    if (m_lineNo == 0 && length >= 3 && std::memcmp(line, BYTE_ORDER_MARK, 3) == 0) {
        line += 3;
        length -= 3;
    }
    while (length > 0 && isSpace(static_cast<unsigned char>(*line))) {
        ++line;
        --length;
    }
    // White space at the end is no part of the line (an editor's blanks, a
    // CR that would make an 8-digit checksum field 9 long), and neither is
    // padding, which only the end may carry.
    int padding = -1;
    while (length > 0) {
        const auto c = static_cast<unsigned char>(line[length - 1]);
        if (isPadding(c)) {
            padding = c;
        } else if (!isSpace(c)) {
            break;
        }
        --length;
    }
    if (length == 0 && padding >= 0 && !m_endRecord) {
        reject(wxString::Format("padding byte 0x%02X before the end-of-file record", static_cast<unsigned>(padding)));
        return;
    }
    if (length == 0 || line[0] == '#') {
        return;
    }
    size_t recordStart = 0;
    unsigned form = FirmwareData::TYPE_UNKNOWN;
    if (line[0] == ':') {
        form = FirmwareData::TYPE_IHEX;
        recordStart = 1;
    } else if (length >= 2 && line[0] == 'C' && line[1] == ':') {
        form = FirmwareData::TYPE_CRYPTO;
        recordStart = 2;
    } else {
        // A damaged ':' or stray text: a line of the image nobody can place.
        const auto first = static_cast<unsigned char>(line[0]);
        reject(first > 0x20 && first < 0x7F ? wxString("neither a record nor a \"#\" comment")
                                            : wxString::Format("neither a record nor a \"#\" comment (it starts "
                                                               "with byte 0x%02X)",
                                                               static_cast<unsigned>(first)));
        return;
    }
    ++m_records;
    // One form a file: enciphered bytes under a plain record would be
    // flashed as code.
    if (m_form == FirmwareData::TYPE_UNKNOWN) {
        m_form = form;
        m_formLine = m_lineNo + 1;
        m_firmwareData->setType(form);
    } else if (form != m_form) {
        reject(wxString::Format("a %s record in a file of %s records (the first at line %d)", formName(form),
                                formName(m_form), m_formLine));
        return;
    }
    if (m_endRecord) {
        reject(wxString::Format("a record after the end-of-file record of line %d", m_endLine));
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
    // Only an enciphered line carries a field after its record, and one.
    const bool joined = form == FirmwareData::TYPE_IHEX ? field2 != nullptr
                                                         : field2 != nullptr && recordEnd + 1 + field2Length < length;
    if (joined) {
        reject("two records on one line (a line end is missing)");
        return;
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
    const int rejectedBefore = m_rejectedLines;
    if (badDigit >= 0) {
        reject(badDigitReason(badDigit));
    } else if (recordText < wholeText) {
        reject("short line");
    } else if (recordText > wholeText) {
        reject("line longer than its byte count");
    } else if ((sum & 0xFF) != 0) {
        reject("checksum error");
    } else if (type == 0 && form == FirmwareData::TYPE_CRYPTO
               && (field2 == nullptr || field2Length != 8 || !allHex(field2, 8))) {
        reject("page checksum is not 8 hex digits");
    } else if (type == 1) {
        m_endRecord = true;
        m_endLine = m_lineNo + 1;
    } else if (type > 5) {
        reject(wxString::Format("record type %02X is not an Intel HEX record", type));
    } else if ((type == 2 || type == 4) && count != 2) {
        reject(wxString::Format("an extended address record with %u bytes, not 2", count));
    } else if (padding >= 0 && type != 1) {
        reject(wxString::Format("padding byte 0x%02X before the end-of-file record", static_cast<unsigned>(padding)));
    }
    const bool sound = m_rejectedLines == rejectedBefore;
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
        if (fillFirmwareData(page) && form == FirmwareData::TYPE_CRYPTO && field2 != nullptr && field2Length == 8) {
            m_firmwareData->setPageCheckSum(page, Math::hexToInt(lineText(field2, field2Length)));
        }
        break;
    }
    case 2:
    case 4:
        // The base by the record's value: a segment (times 16) or the upper
        // 16 bits of a linear address.
        if (sound) {
            const uint64_t value = static_cast<uint64_t>(m_record[4]) << 8 | m_record[5];
            m_baseAddress = type == 2 ? value << 4 : value << 16;
            m_baseType = type;
        }
        break;
    default:
        Logger::log(Logger::ERROR, "IHexParser() hexfile line neglected (type=%02x): %s", type, lineText(line, length));
        break;
    }
}

bool IHexParser::placeable(uint64_t address, unsigned n)
{
    const uint64_t last = address + n - 1;
    // The ARM unit's page numbers reach 16 MiB of flash: those sections are
    // the 8-bit units' only.
    const bool sections = m_device != DEVICE_ARM;
    if ((!sections || last < NOT_FLASH[0].first) && last < m_flashReach) {
        return true;
    }
    const wxString device = ECUState::getDeviceName(static_cast<int>(m_device));
    for (const Section& s : NOT_FLASH) {
        if (!sections) {
            break;
        }
        if (address <= s.last && last >= s.first) {
            reject(wxString::Format("address 0x%06llX is in the %s section, which the %s does not take from a "
                                    "firmware file",
                                    static_cast<unsigned long long>(std::max<uint64_t>(address, s.first)), s.name,
                                    device),
                   true);
            return false;
        }
    }
    if (last >= m_flashReach) {
        const auto first = static_cast<unsigned long long>(std::max<uint64_t>(address, m_flashReach));
        if (m_device == DEVICE_ARM) {
            // Its flash is smaller; what is known is where its page numbers end.
            reject(wxString::Format("address 0x%06llX is past what the %s's page numbers reach (%d pages of %u bytes, "
                                    "up to 0x%06X)",
                                    first, device, FirmwareData::pageLimit(m_device), static_cast<unsigned>(m_pageSize),
                                    static_cast<unsigned>(m_flashReach - 1)),
                   true);
        } else {
            reject(wxString::Format("address 0x%06llX is past the %s's flash, which ends at 0x%06X", first, device,
                                    static_cast<unsigned>(m_flashReach - 1)),
                   true);
        }
        return false;
    }
    return true;
}

std::vector<unsigned char>& IHexParser::writtenMarks(int page)
{
    if (page != m_lastWrittenPage) {
        auto it = m_written.find(page);
        if (it == m_written.end()) {
            it = m_written.emplace(page, std::vector<unsigned char>(m_pageSize, 0)).first;
        }
        // Map entries never move, so the pointer stays good.
        m_lastWrittenPage = page;
        m_lastWritten = &it->second;
    }
    return *m_lastWritten;
}

bool IHexParser::fillFirmwareData(int& page)
{
    const unsigned n = m_record[0];
    // No byte: no page either (an empty page would go to the unit erased).
    if (n == 0) {
        return false;
    }
    const unsigned offset16 = static_cast<unsigned>(m_record[1]) << 8 | m_record[2];
    // Under a segment base an address wraps inside its 64 KiB; a record
    // that runs over that end would not land where the file means it to.
    if (m_baseType == 2 && offset16 + n > 0x10000) {
        reject(wxString::Format("its data run past the end of the 64 KiB segment at 0x%06llX, where a segment "
                                "address wraps",
                                static_cast<unsigned long long>(m_baseAddress)));
        return false;
    }
    const uint64_t address = offset16 + m_baseAddress;
    if (!placeable(address, n)) {
        return false;
    }
    const unsigned char* data = m_record + 4;
    // A byte an earlier record set may only be set again to its value.
    for (unsigned i = 0; i < n;) {
        const int p = static_cast<int>((address + i) / m_pageSize);
        const unsigned at = static_cast<unsigned>((address + i) % m_pageSize);
        const unsigned len = std::min<unsigned>(m_pageSize - at, n - i);
        const std::vector<unsigned char>& marks = writtenMarks(p);
        if (std::memchr(marks.data() + at, 1, len) != nullptr) {
            bool exists = false;
            const unsigned char* held = m_firmwareData->getPage(p, exists);
            for (unsigned k = 0; k < len; ++k) {
                if (marks[at + k] != 0 && held[at + k] != data[i + k]) {
                    reject(wxString::Format("its data at address 0x%06llX differ from what an earlier line put there",
                                            static_cast<unsigned long long>(address + i + k)));
                    return false;
                }
            }
        }
        i += len;
    }

    page = static_cast<int>(address / m_pageSize);
    const unsigned offset = static_cast<unsigned>(address % m_pageSize);
    if (offset + n > m_pageSize) {
        const unsigned head = m_pageSize - offset;
        Logger::log(Logger::ERROR, "IHexParser::fillFirmwareData() offset out of bounds: page: %u, offset%u, len: %u",
                    static_cast<unsigned>(page), offset, n);
        Logger::log(Logger::ERROR, "IHexParser::fillFirmwareData() address: %04X", static_cast<unsigned>(address));
        // The tail first, as ever: a record of 255 bytes reaches over two
        // page ends of a 128-byte page.
        for (unsigned i = head; i < n; i += m_pageSize) {
            m_firmwareData->setPageData(page + static_cast<int>(1 + (i - head) / m_pageSize), 0, data + i,
                                        std::min<unsigned>(m_pageSize, n - i));
        }
        Logger::log(Logger::ERROR, "IHexParser::fillFirmwareData() nextPageOffset: %i, nextPageDataLength: %i",
                    static_cast<int>(head), static_cast<int>(offset + n - m_pageSize));
    }
    // What does not fit is the tail written above; the page logs the rest.
    m_firmwareData->setPageData(page, offset, data, n);
    for (unsigned i = 0; i < n;) {
        const int p = static_cast<int>((address + i) / m_pageSize);
        const unsigned at = static_cast<unsigned>((address + i) % m_pageSize);
        const unsigned len = std::min<unsigned>(m_pageSize - at, n - i);
        std::memset(writtenMarks(p).data() + at, 1, len);
        i += len;
    }
    return true;
}
