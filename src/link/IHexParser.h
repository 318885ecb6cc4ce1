#pragma once

#include "expr/ParserBase.h"

#include <cstdint>
#include <memory>

class FirmwareData;

// Reads an Intel HEX firmware or patch file (":" lines) or its enciphered
// form ("C:" record ":" page checksum) into the pages of a FirmwareData.
// Bad lines are logged and skipped; reading always goes on to the end.
class IHexParser : public ParserBase
{
public:
    // A record text longer than this does not fit the decode buffer.
    static constexpr size_t MAX_RECORD_TEXT = 512;

    explicit IHexParser(unsigned device);
    ~IHexParser() override;

    // Hands the image over: the caller owns it from then on (a second call
    // gets nullptr). An image never taken goes with the reader.
    FirmwareData* getFirmwareData();

protected:
    void parseLine() override;

private:
    // Stores the decoded data record; page gets the page of its first byte.
    bool fillFirmwareData(int& page);
    wxString lineText(const char* bytes, size_t length) const;

    uint16_t m_pageSize;
    uint32_t m_baseAddress = 0;
    std::unique_ptr<FirmwareData> m_firmwareData;
    unsigned char m_record[256] = {};
    size_t m_recordLength = 0;
};
