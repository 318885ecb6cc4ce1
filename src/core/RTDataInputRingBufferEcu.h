#pragma once

#include "core/RTDataInputRingBufferSync.h"
#include "link/FirmwareInfo.h"

#include <atomic>

class GPSData;
class QuorProtocol;
class RTDataRawLogger;

// The unit's runtime frames into the ECU ring: one frame per readNext on
// the ECU producer thread, with the GPS record of the moment behind it,
// raw-logged while logging is on. Only a frame read whole in this pass is
// live data: a pass that found the unit but read no new frame commits
// nothing, and every pass that did not end with a runtime frame or an AIM
// frame makes the next one re-establish the unit's state.
class RTDataInputRingBufferEcu : public RTDataInputRingBufferSync
{
public:
    enum Status {
        STATUS_NONE = 0,  // no frame: no answer, an error, or a state without frames
        STATUS_FRAME = 1, // a runtime frame was read (and offered to the ring)
        STATUS_BOOT = 2,  // the unit is in its boot loader
        STATUS_AIM = 3,   // an AIM frame was read (and offered to the ring)
    };
    static const char* const LOG_NAME_SUFFIX; // "-log.quorlog"

    // Nothing is owned.
    RTDataInputRingBufferEcu(RingBuffer* ring, MTConfigData* description, SyncObj* sync, QuorProtocol* protocol,
                             RTDataRawLogger* rawLogger, GPSData* gpsData);

    int readNext() override;
    // One pass against the unit; the status above.
    int writeRingBuffer();
    // Starts a new raw log file for the frames to come, named after the
    // connected device and stamped with the date and time.
    void writeHeader();

    int getType() override { return INPUT_TYPE_ECU; }
    int getLastStatus() const { return m_lastStatus; }
    // Frames committed to the ring and frames dropped for a full ring.
    unsigned getCommitted() const { return m_committed; }
    unsigned getDropped() const { return m_dropped; }

private:
    QuorProtocol* m_protocol;
    RTDataRawLogger* m_rawLogger;
    GPSData* m_gpsData;
    FirmwareInfo m_info;
    // Producer thread only; atomic for the status queries of other threads.
    std::atomic<int> m_lastStatus{STATUS_NONE};
    std::atomic<unsigned> m_committed{0};
    std::atomic<unsigned> m_dropped{0};
};
