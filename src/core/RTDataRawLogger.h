#pragma once

#include <wx/string.h>

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class GPSData;

// Writes raw log files: the header block, then the unit's frames packed
// into fixed-size blocks, each block closed with the GPS record of the
// moment it filled. Per frame it only copies into the block; the file sees
// one write per full block, flushed at once so a crash loses at most the
// block being filled.
//
// One mutex covers every operation, so the ECU producer (frames, new
// files), the GPS producer (markGPSCapture) and the GUI thread (switching)
// may call it at once. The GPS record's own lock is taken inside it.
class RTDataRawLogger
{
public:
    // The GPS record is not owned and may be none.
    explicit RTDataRawLogger(GPSData* gps = nullptr);
    // Closes the file, writing its partly filled block.
    virtual ~RTDataRawLogger();
    RTDataRawLogger(const RTDataRawLogger&) = delete;
    RTDataRawLogger& operator=(const RTDataRawLogger&) = delete;

    // The file that the next open creates.
    void setFileName(const wxString& path);
    wxString getFileName() const;
    // DataLength: 1 to 242 bytes; any other size is refused (false) and the
    // old one kept.
    bool setRecordSize(int size);
    int getRecordSize() const;
    // (Re)allocates and clears the block: 512 to 65536 bytes, else refused.
    bool setBlockSize(int size);
    int getBlockSize() const;

    // Switching on forgets the header, so the next logged frame starts a
    // new file; switching off closes the file (its partial block written).
    void setEnabled(bool on);
    bool isEnabled() const;
    // Whether blocks carry the GPS record; taken at each open.
    void setGPSFlag(bool on);
    bool getGPSFlag() const;
    // The current file has its header (the ECU input clears it when the
    // runtime stream was interrupted).
    bool isHeaderWritten() const;
    void clearHeaderWritten();

    // Inserts or replaces a header line; entries persist from file to file.
    void setHeaderValue(const wxString& key, const wxString& value);

    // Creates the file and writes the header block. False, with an error
    // logged, when it cannot be created.
    bool open();
    // Writes the block being filled (a partly filled one with zeros in
    // place of the GPS record) and closes the file.
    void close();
    bool isOpen() const;
    // Appends bytes to the block, first writing the block out (with the GPS
    // record) when they do not fit. Nothing without an open file.
    void append(const unsigned char* bytes, int n);
    // One frame record of the record size.
    void appendRecord(const unsigned char* record);
    // One logged frame as one step under the lock: nothing while logging
    // is off; otherwise, when the current file has no header yet,
    // startFile (which may call this logger) starts one first, then the
    // record is appended. Switching logging off cannot fall between the
    // test and the new file, which would leave a file open after it.
    void logRecord(const unsigned char* record, const std::function<void()>& startFile);
    // Writes one block straight from the caller's buffer (block size
    // bytes), as the unit's memory card delivers them.
    void writeRaw(const unsigned char* bytes);
    // A GPS sentence began: the capture index becomes the index of the
    // record appended last in the block being filled (255 when none).
    void markGPSCapture();

    // GPSDataLength of the open file: 14 when it carries GPS records.
    int getFileGPSLength() const;

private:
    void clearBlock();
    void putGPSData();
    void flushBlock();
    void closeLocked();
    void appendLocked(const unsigned char* bytes, int n);
    void write(const unsigned char* bytes, size_t n);

    // Recursive: a frame's logging starts its file under it (logRecord).
    mutable std::recursive_mutex m_mutex;
    bool m_enabled = false;
    bool m_gpsFlag = false;
    int m_fillPosition = 0;
    std::vector<unsigned char> m_block;
    std::FILE* m_stream = nullptr;
    int m_recordSize = 0;
    bool m_headerWritten = false;
    wxString m_fileName;
    std::map<wxString, wxString> m_header;
    GPSData* m_gps;
    // The open file's GPS record length and place in the block.
    int m_fileGpsLength = 0;
    int m_gpsPosition = 0;
    bool m_writeFailed = false;
};
