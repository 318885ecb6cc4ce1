#pragma once

#include "core/RTDataInputRingBufferSync.h"
#include "core/RawLogReader.h"

#include <mutex>

// Replays a raw log as if the unit were connected: each readNext (the file
// producer thread) waits for room in the ring and queues the next record
// with its block's GPS record; at the end of the file it answers -2 and
// starts again from the first record. The GUI thread may select another
// file meanwhile: one mutex covers the file, never held while waiting for
// room, and a record of the old file is never queued after the new one was
// selected.
class RTDataInputRingBufferRawFile : public RTDataInputRingBufferSync
{
public:
    // Nothing is owned.
    RTDataInputRingBufferRawFile(RingBuffer* ring, MTConfigData* description, SyncObj* sync);

    // Stores the path and rewinds, so the file plays from its first
    // record; true.
    bool setFileName(const wxString& path);
    wxString getFileName() const;
    // 0, or -1, -10, -11 as RawLogReader::parseHeader; a failure keeps the
    // file read before.
    int ParseHeader();

    // 0 a record queued (or dropped while inactive); -1 no header parsed;
    // -2 the end of the file, rewound.
    int readNext() override;
    bool isReady() override;
    int getType() override { return INPUT_TYPE_RAWFILE; }
    void rewind() override;

private:
    mutable std::mutex m_fileMutex;
    RawLogReader m_reader;
    unsigned char m_record[RECORD_SIZE] = {};
};
