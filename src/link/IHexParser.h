#pragma once

#include "expr/ParserBase.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class FirmwareData;

// Reads an Intel HEX firmware or patch file (":" lines) or its enciphered
// form ("C:" record ":" page checksum) into the pages of a FirmwareData.
// Bad lines are logged and skipped; reading always goes on to the end.
// The reader also notes the first line it could not take and whether a
// sound end-of-file record came, so that no image with a hole, a cut-off
// end, a line it could not account for or data with no place in the
// unit's flash is ever sent to a unit.
class IHexParser : public ParserBase
{
public:
    // The longest record: 255 data bytes, the count, address, type and
    // checksum bytes around them, two digits each.
    static constexpr size_t MAX_RECORD_TEXT = 2 * (255 + 5);

    explicit IHexParser(unsigned device);
    ~IHexParser() override;

    // The largest file read for a device: records of 8 bytes or more take
    // under 4 characters a byte, so four times the flash the boot loader
    // reaches, and 1 MiB for comments. A larger file is not read at all
    // (parse gives -2, wasTooLarge() true).
    static size_t maxFileSize(unsigned device);

    // Hands the image over: the caller owns it from then on (a second call
    // gets nullptr). An image never taken goes with the reader.
    FirmwareData* getFirmwareData();

    // The first refused line, numbered from 1 (0: none), and why: a damaged
    // record (a wrong checksum, a character that is not a hex digit, a line
    // shorter or longer than its byte count, an enciphered line's page
    // checksum that is not 8 hex digits, an unknown record type), a line
    // that is no record and no "#" comment, two records on one line, a
    // record of the other form than the file's first (":" or "C:"), a
    // record after the end-of-file record, a record that runs past the end
    // of its 02 segment, data that differ from earlier data at the same
    // address, or data with no place in the unit's flash. White space at a
    // line's ends is no part of it, and neither is control-byte padding
    // (Ctrl-Z, NUL) after the end-of-file record.
    int getRejectedLine() const { return m_rejectedLine; }
    const wxString& getRejectReason() const { return m_rejectReason; }
    // Whether the first refused line was sound but its data have no place
    // in the unit's flash (past what the boot loader reaches, or in a
    // section that is not flash).
    bool isRejectedForPlace() const { return m_rejectedForPlace; }
    int getRejectedLineCount() const { return m_rejectedLines; }
    // Whether a sound end-of-file record was read.
    bool hasEndRecord() const { return m_endRecord; }
    // Lines that were records (":" or "C:"), sound or not.
    int getRecordCount() const { return m_records; }
    int getLineCount() const { return m_lineCount; }

protected:
    void parseLine() override;

private:
    // Stores the decoded data record at its address; page gets the page of
    // its first byte. False (the line refused, nothing stored) when a byte
    // has no place in the flash or differs from what an earlier record
    // put at its address.
    bool fillFirmwareData(int& page);
    // Refuses the data at address when they have no place in the flash.
    bool placeable(uint64_t address, unsigned n);
    // The written marks of a page, made on first use.
    std::vector<unsigned char>& writtenMarks(int page);
    wxString lineText(const char* bytes, size_t length) const;
    void reject(const wxString& reason, bool forPlace = false);

    unsigned m_device;
    uint16_t m_pageSize;
    uint32_t m_flashReach;
    uint64_t m_baseAddress = 0;
    // The record that set the base: 2 (a segment, inside which addresses
    // wrap), 4, or 0 for none.
    unsigned m_baseType = 0;
    // The form of the first record line, and its line number.
    unsigned m_form = 0;
    int m_formLine = 0;
    std::unique_ptr<FirmwareData> m_firmwareData;
    unsigned char m_record[MAX_RECORD_TEXT / 2] = {};
    size_t m_recordLength = 0;
    int m_rejectedLine = 0;
    int m_rejectedLines = 0;
    int m_lastRejectedLineNo = -1;
    wxString m_rejectReason;
    bool m_rejectedForPlace = false;
    bool m_endRecord = false;
    int m_endLine = 0;
    int m_records = 0;
    // Per page, 1 for each byte a data record set: a later record may set
    // it again only to the same value.
    std::unordered_map<int, std::vector<unsigned char>> m_written;
    int m_lastWrittenPage = -1;
    std::vector<unsigned char>* m_lastWritten = nullptr;
};
