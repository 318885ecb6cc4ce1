#pragma once

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// One firmware image cut into numbered flash pages, with a 32-bit checksum
// per page. Page p holds the flash bytes p * pageSize .. (p + 1) * pageSize - 1.
class FirmwareData
{
public:
    enum FirmwareType {
        TYPE_UNKNOWN = 0,
        TYPE_IHEX = 1,    // ":" lines
        TYPE_CRYPTO = 2,  // "C:" lines: enciphered bytes, a checksum per page
    };

    // 128-byte pages for the Tirel unit, 256 bytes for every other device.
    explicit FirmwareData(unsigned device);
    virtual ~FirmwareData() = default;
    FirmwareData(const FirmwareData&) = delete;
    FirmwareData& operator=(const FirmwareData&) = delete;

    static unsigned pageSizeFor(unsigned device);
    // The flash bytes a device's boot loader reaches with its 16-bit page
    // addresses before they wrap: the N3 sends word addresses (512 pages of
    // 256 bytes), the Tirel word addresses too (1024 pages of 128 bytes),
    // the ARM unit page numbers (65536 pages of 256 bytes). A page at or
    // past the reach would land on page 0.
    static uint32_t flashReach(unsigned device);
    // The first page number past the reach.
    static int pageLimit(unsigned device) { return static_cast<int>(flashReach(device) / pageSizeFor(device)); }

    // Copies len bytes into the page from offset on, creating the page
    // (all 0xFF) when it is new. What does not fit is dropped and logged;
    // an offset at or past the page end writes nothing.
    void setPageData(int page, unsigned offset, const unsigned char* bytes, unsigned len);
    // The page's bytes, or nullptr with exists false.
    const unsigned char* getPage(int page, bool& exists) const;
    void setPageCheckSum(int page, uint32_t checkSum);
    // Enciphered images: the checksum the file gave (0 when none). Others:
    // computed over the page, seeded by device (N3 word address, ARM page number).
    uint32_t getPageCheckSum(int page);
    // Every page of other replaces or joins this image's pages; an
    // enciphered page brings its checksum along.
    void mergePages(const FirmwareData& other);
    wxString getTypeName() const { return typeName(m_type); }
    static wxString typeName(unsigned type);

    // Sum of the little-endian words (upper half) and their XOR (lower
    // half), both starting from the seed.
    static uint32_t computeCheckSum(const unsigned char* bytes, unsigned size, uint16_t seed);

    unsigned getPageSize() const { return m_pageSize; }
    unsigned getType() const { return m_type; }
    void setType(unsigned type) { m_type = type; }
    unsigned getDevice() const { return m_device; }
    const std::vector<int>& getPageOrder() const { return m_pageOrder; }
    size_t getPageCount() const { return m_pageOrder.size(); }
    const std::set<int>& getPageSet() const { return m_pageSet; }

private:
    unsigned m_pageSize;
    unsigned m_type = TYPE_UNKNOWN;
    unsigned m_device;
    std::vector<int> m_pageOrder;
    std::map<int, std::vector<unsigned char>> m_pages;
    std::set<int> m_pageSet;
    std::map<int, uint32_t> m_checkSums;
    // The page written last: records mostly follow each other in a page.
    int m_lastPage = -1;
    unsigned char* m_lastPageBytes = nullptr;
};
