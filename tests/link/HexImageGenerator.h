#pragma once

// Writes firmware images in Intel HEX form for the tests and benchmarks:
// plain ":" lines or enciphered "C:" lines with a page checksum, records of
// any length (so that some cross a page end), 02 or 04 records at every
// 64 KiB step, chosen lines with a wrong checksum, LF or CRLF line ends.
// No real firmware file is needed anywhere.

#include "link/FirmwareData.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hexgen {

using Bytes = std::vector<unsigned char>;

// One stretch of flash: its first address and its bytes.
struct Segment
{
    uint32_t address = 0;
    Bytes bytes;
};

struct Options
{
    unsigned recordBytes = 16;
    bool crlf = false;
    // "C:" lines carrying the checksum of the page of their first byte.
    bool crypto = false;
    unsigned pageSize = 256;
    // The record that moves the base on at each 64 KiB step: 2 or 4.
    unsigned extendedType = 2;
    bool endRecord = true;
    // Numbers (from 0) of the data records written with a wrong checksum.
    std::set<unsigned> badChecksumRecords;
};

inline std::string hexByte(unsigned value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

// ":" is not included.
inline std::string recordText(unsigned type, unsigned address, const Bytes& data, bool badChecksum = false)
{
    std::string out = hexByte(static_cast<unsigned>(data.size())) + hexByte(address >> 8) + hexByte(address)
                      + hexByte(type);
    unsigned sum = static_cast<unsigned>(data.size()) + ((address >> 8) & 0xFF) + (address & 0xFF) + type;
    for (unsigned char b : data) {
        out += hexByte(b);
        sum += b;
    }
    out += hexByte((0x100 - (sum & 0xFF) + (badChecksum ? 1 : 0)) & 0xFF);
    return out;
}

inline std::string record(unsigned type, unsigned address, const Bytes& data, bool badChecksum = false)
{
    return ":" + recordText(type, address, data, badChecksum);
}

// Deterministic page contents that differ from page to page.
inline Bytes pattern(unsigned size, unsigned seed)
{
    Bytes out(size);
    uint32_t x = seed * 2654435761u + 12345u;
    for (unsigned i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = static_cast<unsigned char>(x >> 24);
    }
    return out;
}

// A page of an image as the image holds it; empty when it has no such page.
inline Bytes pageBytes(const FirmwareData& image, int page)
{
    bool exists = false;
    const unsigned char* b = image.getPage(page, exists);
    return exists ? Bytes(b, b + image.getPageSize()) : Bytes();
}

// The pages the segments fill (0xFF where nothing was written).
inline std::map<int, Bytes> pagesOf(const std::vector<Segment>& segments, unsigned pageSize)
{
    std::map<int, Bytes> pages;
    for (const Segment& s : segments) {
        for (size_t i = 0; i < s.bytes.size(); ++i) {
            const uint32_t a = s.address + static_cast<uint32_t>(i);
            auto it = pages.find(static_cast<int>(a / pageSize));
            if (it == pages.end()) {
                it = pages.emplace(static_cast<int>(a / pageSize), Bytes(pageSize, 0xFF)).first;
            }
            it->second[a % pageSize] = s.bytes[i];
        }
    }
    return pages;
}

// The checksum an enciphered page carries: the page algorithm over the
// bytes as they stand, seeded with the page's word address.
inline uint32_t cryptoCheckSum(int page, const Bytes& bytes, unsigned pageSize)
{
    return FirmwareData::computeCheckSum(bytes.data(), pageSize,
                                         static_cast<uint16_t>((static_cast<uint32_t>(page) * pageSize) >> 1));
}

// The whole file. Segments go in ascending address order.
inline std::string image(const std::vector<Segment>& segments, const Options& o = Options())
{
    const std::string eol = o.crlf ? "\r\n" : "\n";
    const std::map<int, Bytes> pages = pagesOf(segments, o.pageSize);
    std::string out;
    uint32_t base = 0;
    unsigned recordNo = 0;
    for (const Segment& s : segments) {
        for (size_t at = 0; at < s.bytes.size(); at += o.recordBytes) {
            const uint32_t address = s.address + static_cast<uint32_t>(at);
            while ((address & 0xFFFF0000u) > base) {
                base += 0x10000;
                const unsigned value = o.extendedType == 2 ? (base >> 4) : (base >> 16);
                // One form a file: an enciphered file's base records are "C:" lines too.
                out += (o.crypto ? "C" : "")
                       + record(o.extendedType, 0, {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)})
                       + eol;
            }
            const size_t n = std::min<size_t>(o.recordBytes, s.bytes.size() - at);
            const Bytes data(s.bytes.begin() + static_cast<long>(at), s.bytes.begin() + static_cast<long>(at + n));
            const bool bad = o.badChecksumRecords.count(recordNo++) > 0;
            const std::string text = recordText(0, address & 0xFFFF, data, bad);
            if (o.crypto) {
                const int page = static_cast<int>(address / o.pageSize);
                char sum[9];
                std::snprintf(sum, sizeof sum, "%08X", cryptoCheckSum(page, pages.at(page), o.pageSize));
                out += "C:" + text + ":" + sum + eol;
            } else {
                out += ":" + text + eol;
            }
        }
    }
    if (o.endRecord) {
        out += (o.crypto ? "C:" : ":") + recordText(1, 0, {}) + eol;
    }
    return out;
}

// Whole pages of pattern bytes: one segment per run of consecutive pages.
inline std::vector<Segment> pageSegments(const std::vector<int>& pageNumbers, unsigned pageSize)
{
    std::vector<Segment> out;
    for (const int p : pageNumbers) {
        const Bytes bytes = pattern(pageSize, static_cast<unsigned>(p));
        const uint32_t address = static_cast<uint32_t>(p) * pageSize;
        if (!out.empty() && out.back().address + out.back().bytes.size() == address) {
            out.back().bytes.insert(out.back().bytes.end(), bytes.begin(), bytes.end());
        } else {
            out.push_back({address, bytes});
        }
    }
    return out;
}

} // namespace hexgen
