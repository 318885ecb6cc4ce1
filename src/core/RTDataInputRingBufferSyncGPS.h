#pragma once

#include "core/GPSData.h"
#include "core/NMEAParse.h"
#include "core/RTDataInputRingBufferSync.h"

#include <wx/string.h>

#include <cstdio>
#include <mutex>

class RTDataRawLogger;
class SerialPortHandler;

// The GPS receiver's port read one byte at a time on the GPS producer
// thread: every byte goes to the raw GPS log and to the NMEA parser, and
// each completed RMC or GGA sentence is packed into the shared GPS record.
// Not registered with the real-time data manager; the GPS producer polls
// it directly. The ring and SyncObj of the family are taken and not used.
class RTDataInputRingBufferSyncGPS : public RTDataInputRingBufferSync
{
public:
    // Statuses of readNext.
    enum Status {
        STATUS_SERIAL_ERROR = 0, // the port cannot be used
        STATUS_FIX = 1,          // an RMC or GGA sentence was completed and packed
        STATUS_NO_BYTE = 2,      // nothing arrived
        STATUS_BYTE = 3,         // a byte was taken without completing a sentence
    };
    // The raw GPS log is written in chunks of this many bytes.
    static constexpr int CHUNK_SIZE = 256;
    // Stamped with the date and time in the logs folder.
    static const char* const RAW_LOG_NAME;

    // Nothing is owned; the raw logger may be none.
    RTDataInputRingBufferSyncGPS(RingBuffer* ring, MTConfigData* description, SyncObj* sync, SerialPortHandler* port,
                                 GPSData* gpsData, RTDataRawLogger* rawLogger);
    // Closes the raw GPS log with its pending chunk.
    ~RTDataInputRingBufferSyncGPS() override;

    // One byte from the port through the parser: a status above.
    int readNext() override;
    // Reads one byte and logs it: 0, 2 or 3.
    int readByte();
    // The parser's answer to the byte just read; packs a completed sentence.
    int parseByte();
    // Packs the last sentence into the record (nothing for a sentence with
    // its error flag set); false when nothing was packed.
    bool packFix();

    // The raw GPS log file is closed (its pending chunk written); the next
    // byte starts a new one. Called at every switch of raw logging.
    void setRawLogging(bool on);
    bool isRawLogging() const;
    // Closes the raw GPS log with its pending chunk (shut-down).
    void closeRawLog();
    // The file now written, empty when none is open.
    wxString getRawLogPath() const;

    int updateViewerModel() override { return 0; }
    int getType() override { return INPUT_TYPE_GPS; }

    const NMEAParse& getParser() const { return m_parser; }

    // Packs the parser's last sentence into a 14-byte record in place:
    // position and altitude from either sentence, speed and the no-fix
    // flag from an RMC. rmcNoFix carries the flag the last RMC set, which a
    // GGA keeps (its fix quality 0 sets the flag too). False, record
    // untouched, when the sentence's error flag is set.
    static bool packFix(const NMEAParse& parser, unsigned char* record, bool& rmcNoFix);

private:
    void logByte(unsigned char byte);
    void closeRawLogLocked();

    NMEAParse m_parser;
    SerialPortHandler* m_port;
    GPSData* m_gpsData;
    RTDataRawLogger* m_rawLogger;
    int m_status = STATUS_SERIAL_ERROR;
    unsigned char m_packed[GPSData::RECORD_LENGTH] = {};
    bool m_rmcNoFix = false;
    unsigned char m_byte = 0;

    // The raw GPS log; the mutex serialises the GUI thread's switch with
    // the reads.
    mutable std::mutex m_logMutex;
    std::FILE* m_rawLog = nullptr;
    wxString m_rawLogPath;
    bool m_rawLogFailed = false;
    unsigned char m_chunk[CHUNK_SIZE] = {};
    int m_chunkPosition = 0;
    bool m_rawLogging = false;
};
