#pragma once

#include "expr/ParserBase.h"

#include <cstdint>
#include <memory>

class FirmwareData;

// Reads an Intel HEX firmware or patch file (":" lines) or its enciphered
// form ("C:" record ":" page checksum) into the pages of a FirmwareData.
// Bad lines are logged and skipped; reading always goes on to the end.
// The reader also notes the first record line it could not trust and
// whether a sound end-of-file record came, so that no image with a hole
// or a cut-off end is ever sent to a unit.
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

    // The first rejected record line, numbered from 1 (0: none), and why:
    // a wrong checksum, a character that is not a hex digit, a line
    // shorter or longer than its byte count, or (enciphered lines) a page
    // checksum that is not 8 hex digits.
    int getRejectedLine() const { return m_rejectedLine; }
    const wxString& getRejectReason() const { return m_rejectReason; }
    int getRejectedLineCount() const { return m_rejectedLines; }
    // Whether a sound end-of-file record was read.
    bool hasEndRecord() const { return m_endRecord; }
    int getLineCount() const { return m_lineCount; }

protected:
    void parseLine() override;

private:
    // Stores the decoded data record; page gets the page of its first byte.
    bool fillFirmwareData(int& page);
    wxString lineText(const char* bytes, size_t length) const;
    void reject(const wxString& reason);

    uint16_t m_pageSize;
    uint32_t m_baseAddress = 0;
    std::unique_ptr<FirmwareData> m_firmwareData;
    unsigned char m_record[256] = {};
    size_t m_recordLength = 0;
    int m_rejectedLine = 0;
    int m_rejectedLines = 0;
    wxString m_rejectReason;
    bool m_endRecord = false;
};
