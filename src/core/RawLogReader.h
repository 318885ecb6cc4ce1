#pragma once

#include <wx/string.h>

#include <cstdio>
#include <map>
#include <vector>

// Reads a raw log file record by record: the header parse and the block
// walk that the direct reader and the replay input share. Each record
// comes with its block's GPS record behind it.
class RawLogReader
{
public:
    RawLogReader() = default;
    ~RawLogReader();
    RawLogReader(const RawLogReader&) = delete;
    RawLogReader& operator=(const RawLogReader&) = delete;

    // Stores the path and rewinds the file read so far; parseHeader opens
    // the new one.
    void setFileName(const wxString& path);
    const wxString& getFileName() const { return m_fileName; }

    // Opens the file, reads its header and its first data block. 0; -1 the
    // file cannot be opened (or is no regular file) or is shorter than its
    // header; -10 no usable "BlockSize"; -11 no usable "DataLength" (or a
    // "GPSDataLength" that leaves no valid block). A failure changes
    // nothing but the key map: a file read before stays in use.
    int parseHeader();
    bool isHeaderParsed() const { return m_parsed; }

    // Copies the next record and its GPS record (DataLength +
    // GPSDataLength bytes) to record. 0; -1 no header parsed; -2 no record
    // is left: the next block cannot be read whole (the end of the file),
    // or only padding is left. The writer pads the last block of a file
    // with zero bytes after its last record, so in the file's last whole
    // block the records after the last one holding a byte other than zero
    // are padding, not frames.
    int readNext(unsigned char* record);
    // Back to the first data block.
    void rewind();

    int getBlockSize() const { return m_blockSize; }
    int getDataLength() const { return m_dataLength; }
    int getGPSDataLength() const { return m_gpsLength; }
    int getGPSPosition() const { return m_gpsPosition; }
    int getRecordsPerBlock() const { return m_recordsPerBlock; }
    // The file's length and the current offset in it, for progress.
    long getLength() const { return m_length; }
    long getPosition() const;
    const std::map<wxString, wxString>& getHeader() const { return m_keys; }

private:
    // "key=value" lines of the header text, "#" lines skipped.
    void readKeys(const unsigned char* header);
    // The key's value as a decimal number of digits only, or -1.
    int number(const char* key) const;
    // Reads the next block whole and finds where its records end; false
    // at the end of the file.
    bool loadBlock();

    wxString m_fileName;
    std::FILE* m_file = nullptr;
    std::map<wxString, wxString> m_keys;
    int m_blockSize = 0;
    int m_dataLength = 0;
    int m_gpsLength = 0;
    int m_gpsPosition = 0;
    int m_recordsPerBlock = 0;
    long m_length = 0;
    std::vector<unsigned char> m_block;
    int m_readPosition = 0;
    // Where the records of the block read end (before padding).
    int m_recordEnd = 0;
    bool m_parsed = false;
};
