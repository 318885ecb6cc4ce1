/*
 * Keeps a firmware image as a sparse map of fixed-size pages and supplies a checksum for a page.
 * Bytes enter through setPageData, which enters a new page in the map, the order list and the set
 * together, so the three agree. The image type decides where getPageCheckSum looks: a stored value
 * for an enciphered image, a sum over the bytes otherwise. mergePages writes through setPageData
 * too.
 */
#include "link/FirmwareData.h"

#include "base/Logger.h"
#include "link/EcuIds.h"

#include <cstring>

FirmwareData::FirmwareData(unsigned device) : m_pageSize(pageSizeFor(device)), m_device(device)
{
}

unsigned FirmwareData::pageSizeFor(unsigned device)
{
    return device == DEVICE_TIREL ? 128 : 256;
}

uint32_t FirmwareData::flashReach(unsigned device)
{
    if (device == DEVICE_ARM) {
        return 0x10000u * pageSizeFor(device);
    }
    // A word address of 16 bits: 128 KiB whatever the page size.
    return 0x10000u * 2;
}

void FirmwareData::setPageData(int page, unsigned offset, const unsigned char* bytes, unsigned len)
{
    if (offset >= m_pageSize) {
        Logger::log(Logger::WARNING, "FirmwareData::setPageData() Warning: offset %u past the page end (%u), page %i ignored",
                    offset, m_pageSize, page);
        return;
    }
    // The null test covers the first call, when m_lastPage is still -1 and a page of -1 would
    // match with no buffer behind it.
    if (page != m_lastPage || m_lastPageBytes == nullptr) {
        auto it = m_pages.find(page);
        if (it == m_pages.end()) {
            it = m_pages.emplace(page, std::vector<unsigned char>(m_pageSize, 0xFF)).first;
            m_pageOrder.push_back(page);
            m_pageSet.insert(page);
        }
        // Map entries never move, so the pointer stays good.
        m_lastPage = page;
        m_lastPageBytes = it->second.data();
    }
    // The offset is below the page size here, so the subtraction cannot wrap; offset 250 with len
    // 10 in a 256-byte page keeps 6 bytes.
    if (len > m_pageSize - offset) {
        Logger::log(Logger::WARNING, "FirmwareData::setPageData() Warning: using len= %i Out of Bounds (%i < %i + %i)!",
                    static_cast<int>(m_pageSize - offset), static_cast<int>(m_pageSize), static_cast<int>(offset),
                    static_cast<int>(len));
        len = m_pageSize - offset;
    }
    if (len > 0) {
        std::memcpy(m_lastPageBytes + offset, bytes, len);
    }
}

const unsigned char* FirmwareData::getPage(int page, bool& exists) const
{
    const auto it = m_pages.find(page);
    exists = it != m_pages.end();
    return exists ? it->second.data() : nullptr;
}

void FirmwareData::setPageCheckSum(int page, uint32_t checkSum)
{
    m_checkSums[page] = checkSum;
}

uint32_t FirmwareData::computeCheckSum(const unsigned char* bytes, unsigned size, uint16_t seed)
{
    uint16_t sum = seed;
    uint16_t x = seed;
    // An erased 256-byte page with seed 0 adds 0xFFFF 128 times and gives 0xFF800000, as the XORs
    // cancel out.
    for (unsigned i = 0; i + 1 < size; i += 2) {
        const uint16_t word = static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8));
        sum = static_cast<uint16_t>(sum + word);
        x ^= word;
    }
    return (static_cast<uint32_t>(sum) << 16) | x;
}

uint32_t FirmwareData::getPageCheckSum(int page)
{
    if (m_type == TYPE_CRYPTO) {
        // The lookup adds a 0 entry for a page without a checksum, so this method cannot be const.
        return m_checkSums[page];
    }
    uint16_t seed = 0;
    if (m_device == DEVICE_N3) {
        // Page 3 of 256 bytes gives 768 >> 1 = 0x180; the cast keeps 16 bits, so page 512 is back
        // at 0.
        seed = static_cast<uint16_t>((static_cast<uint32_t>(m_pageSize) * static_cast<uint32_t>(page)) >> 1);
    } else if (m_device == DEVICE_ARM) {
        seed = static_cast<uint16_t>(page);
    } else {
        Logger::logText(Logger::ERROR, "FirmwareData::getPageCheckSum() INVALID DEVICE");
    }
    bool exists = false;
    const unsigned char* bytes = getPage(page, exists);
    if (!exists) {
        // An absent page reads as erased flash.
        const std::vector<unsigned char> erased(m_pageSize, 0xFF);
        return computeCheckSum(erased.data(), m_pageSize, seed);
    }
    return computeCheckSum(bytes, m_pageSize, seed);
}

void FirmwareData::mergePages(const FirmwareData& other)
{
    // Whole pages are copied, so 0xFF filler in other also replaces bytes set here; new pages join
    // in other's order.
    for (const int page : other.m_pageOrder) {
        const auto& bytes = other.m_pages.at(page);
        setPageData(page, 0, bytes.data(), static_cast<unsigned>(bytes.size()));
        // An enciphered page goes with the checksum its own file gave: no
        // other fits its bytes.
        if (other.m_type == TYPE_CRYPTO) {
            const auto sum = other.m_checkSums.find(page);
            m_checkSums[page] = sum == other.m_checkSums.end() ? 0 : sum->second;
        }
    }
}

wxString FirmwareData::typeName(unsigned type)
{
    switch (type) {
    case TYPE_IHEX:
        return "Intel HEX";
    case TYPE_CRYPTO:
        return "Crypto CHEX";
    default:
        return "Unknown";
    }
}
