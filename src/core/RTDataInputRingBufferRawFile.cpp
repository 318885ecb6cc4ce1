/*
 * Feeds a log file's records into the ring at the pace the consumer frees slots. readNext waits
 * for room, then reads, copies and commits under the file mutex, while the other methods take the
 * same mutex to select, query or rewind the file. ParseHeader must have succeeded before records
 * can flow.
 */
#include "core/RTDataInputRingBufferRawFile.h"

#include "base/Logger.h"
#include "core/RingBuffer.h"

#include <algorithm>
#include <cstring>

RTDataInputRingBufferRawFile::RTDataInputRingBufferRawFile(RingBuffer* ring, MTConfigData* description,
                                                           SyncObj* sync)
    : RTDataInputRingBufferSync(ring, description, sync)
{
}

bool RTDataInputRingBufferRawFile::setFileName(const wxString& path)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_reader.setFileName(path);
    return true;
}

wxString RTDataInputRingBufferRawFile::getFileName() const
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_reader.getFileName();
}

int RTDataInputRingBufferRawFile::ParseHeader()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    const int r = m_reader.parseHeader();
    if (r != 0) {
        Logger::log(Logger::WARNING, "RTDataInputRingBufferRawFile::ParseHeader() %s: %i", m_reader.getFileName(), r);
    }
    return r;
}

bool RTDataInputRingBufferRawFile::isReady()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_reader.isHeaderParsed();
}

void RTDataInputRingBufferRawFile::rewind()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_reader.rewind();
}

int RTDataInputRingBufferRawFile::readNext()
{
    // Waiting before the lock is taken keeps a full ring from blocking setFileName or isReady on
    // another thread. Stopped waits end the call with 0 and no record read.
    if (!waitSpace()) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_fileMutex);
    const int r = m_reader.readNext(m_record);
    if (r == -2) {
        m_reader.rewind();
    }
    if (r != 0) {
        return r;
    }
    const int length = m_reader.getDataLength();
    const size_t bytes = static_cast<size_t>(length + m_reader.getGPSDataLength());
    // The copy is cut at the slot size: 214 bytes for a 200-byte slot would copy 200.
    std::memcpy(m_ring->getWriteSlot(), m_record, std::min(bytes, static_cast<size_t>(m_ring->getSlotSize())));
    // Under the file's lock: a newly selected file's first record is the
    // first one queued after the switch.
    commit(length);
    return 0;
}
