/*
 * Takes one frame per pass from the unit, read straight into the ring's write slot. readNext runs
 * writeRingBuffer and keeps its status, which decides how the next pass begins. Within a pass the
 * unit's state becomes a status, a runtime frame is offered to the raw logger, the GPS record is
 * placed behind the frame, and the slot is committed last. writeHeader runs as a callback of the
 * logger, in the middle of such a pass.
 */
#include "core/RTDataInputRingBufferEcu.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/SerialException.h"
#include "core/GPSData.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "core/RingBuffer.h"
#include "link/ECUState.h"
#include "link/EcuIds.h"
#include "link/LinkInterrupted.h"
#include "link/QuorProtocol.h"

#include <exception>

const char* const RTDataInputRingBufferEcu::LOG_NAME_SUFFIX = "-log.quorlog";

RTDataInputRingBufferEcu::RTDataInputRingBufferEcu(RingBuffer* ring, MTConfigData* description, SyncObj* sync,
                                                   QuorProtocol* protocol, RTDataRawLogger* rawLogger,
                                                   GPSData* gpsData)
    : RTDataInputRingBufferSync(ring, description, sync), m_protocol(protocol), m_rawLogger(rawLogger),
      m_gpsData(gpsData)
{
}

int RTDataInputRingBufferEcu::readNext()
{
    const int status = writeRingBuffer();
    m_lastStatus = status;
    return status;
}

int RTDataInputRingBufferEcu::writeRingBuffer()
{
    if (m_protocol == nullptr || m_ring == nullptr) {
        return STATUS_NONE;
    }
    unsigned char* slot = m_ring->getWriteSlot();
    const int last = m_lastStatus;
    // The stored status starts as STATUS_NONE, so the very first pass resyncs as well.
    const bool resync = last != STATUS_FRAME && last != STATUS_AIM;
    int rc;
    bool fresh;
    try {
        rc = m_protocol->getECUData(slot, resync);
        // The state alone does not prove a new frame. With STATE_RUNTIME but fresh false, the
        // status below stays STATUS_NONE, nothing is committed and the next pass resyncs.
        fresh = m_protocol->hasFreshFrame();
    } catch (const LinkInterrupted&) {
        // The port is being taken from this pass: no state was found.
        Logger::logText(Logger::MESSAGE, "RTDataInputRingBufferEcu::writeRingBuffer() the link was handed over");
        rc = STATE_NONE;
        fresh = false;
    } catch (const SerialException& e) {
        Logger::log(Logger::MESSAGE, "RTDataInputRingBufferEcu::writeRingBuffer() serial error %i", e.getCode());
        // An error code shares rc with the states; fresh being false keeps it from passing for a
        // frame.
        rc = e.getCode();
        fresh = false;
    } catch (const std::exception& e) {
        Logger::log(Logger::ERROR, "RTDataInputRingBufferEcu::writeRingBuffer() %s", wxString(e.what()));
        rc = -1;
        fresh = false;
    }
    if (resync) {
        // Refreshed on resync passes only; writeHeader later takes the firmware values from this
        // copy.
        m_info = m_protocol->getFirmwareInfo();
    }

    int status = STATUS_NONE;
    if (rc == STATE_BOOT) {
        status = STATUS_BOOT;
    } else if (fresh && (rc == STATE_RUNTIME || rc == STATE_AIM)) {
        status = rc == STATE_RUNTIME ? STATUS_FRAME : STATUS_AIM;
    }
    // An AIM frame ends the current log too, because only runtime frames are logged.
    if (status != STATUS_FRAME && m_rawLogger != nullptr) {
        // The runtime stream is interrupted: the next logged frame starts a
        // new file.
        m_rawLogger->clearHeaderWritten();
    }
    if (status != STATUS_FRAME && status != STATUS_AIM) {
        return status;
    }

    const int length = m_protocol->getRuntimeLength();
    if (status != last) {
        Logger::log(Logger::MESSAGE, "RTDataInputRingBufferEcu::writeRingBuffer() %s frames of %i bytes arriving",
                    status == STATUS_FRAME ? "runtime" : "AIM", length);
    }
    if (status == STATUS_FRAME && m_rawLogger != nullptr) {
        // Logged before the commit, so a frame is offered to the log even when the ring is full or
        // the input inactive.
        m_rawLogger->logRecord(slot, [this] { writeHeader(); });
    }
    // The GPS record starts right after the frame, at the offset commit stores for this slot. The
    // check prevents a write past the slot's end: a 200-byte frame needs a slot of at least 214
    // bytes.
    if (m_gpsData != nullptr && length + GPSData::RECORD_LENGTH <= m_ring->getSlotSize()) {
        m_gpsData->copyTo(slot + length);
    }
    if (commit(length)) {
        ++m_committed;
    } else {
        // commit also refuses records while the input is inactive, so those count here as well.
        ++m_dropped;
    }
    return status;
}

void RTDataInputRingBufferEcu::writeHeader()
{
    Logger::logText(Logger::MESSAGE, "RTDataInputRingBufferEcu::writeRingBuffer switched START");
    // The previous file is closed before its sizes, name and header values are replaced; open
    // comes last, when they are all set.
    m_rawLogger->close();
    const int length = m_protocol->getRuntimeLength();
    m_rawLogger->setBlockSize(RawLogHelper::MIN_BLOCK_SIZE);
    m_rawLogger->setRecordSize(length);
    const int device = m_protocol->getDevice();
    const wxString name = (device == DEVICE_NONE ? wxString("ECU") : ECUState::getDeviceName(device)) + LOG_NAME_SUFFIX;
    const wxString path = DirHelper::getStampedFileName(name, DirHelper::getDir(DIR_LOGS, true), true, true);
    Logger::log(Logger::MESSAGE, "RTDataInputRingBufferEcu::writeHeader() fileName: %s", path);
    m_rawLogger->setFileName(path);
    m_rawLogger->setHeaderValue(RawLogHelper::DATA_LENGTH, wxString::Format("%i", length));
    m_rawLogger->setHeaderValue(RawLogHelper::BLOCK_SIZE, wxString::Format("%i", RawLogHelper::MIN_BLOCK_SIZE));
    m_rawLogger->setHeaderValue(RawLogHelper::FIRMWARE_VERSION, m_info.getVersion());
    m_rawLogger->setHeaderValue(RawLogHelper::FIRMWARE_COMPILATION_TIME, m_info.getCompilationTime());
    m_rawLogger->setHeaderValue(RawLogHelper::FIRMWARE_SERIAL_NUMBER, m_info.getSerialNumber());
    m_rawLogger->open();
}
