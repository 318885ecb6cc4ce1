/*
 * Turns the status of each GPS read into a receiver state and posts it when it changes. The loop
 * counts empty reads and bytes since the last fix, and either count reaching its limit means no
 * fix.
 */
#include "core/GPSProducerThread.h"

#include "base/GPSEvent.h"
#include "base/Logger.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataInputRingBufferSyncGPS.h"

GPSProducerThread::GPSProducerThread(RTDataInputBase* gpsInput, wxEvtHandler* target)
    : m_input(gpsInput), m_target(target)
{
}

GPSProducerThread::~GPSProducerThread()
{
    stop();
}

void GPSProducerThread::setState(int state)
{
    m_state = state;
    if (m_target != nullptr) {
        GPSEvent::post(m_target, state);
    }
}

void GPSProducerThread::Entry()
{
    Logger::logText(Logger::MESSAGE, "GPSProducerThread::Entry() - START");
    int emptyReads = 0;
    int bytesWithoutFix = 0;
    while (waitEnable()) {
        const int s = m_input->readNext();
        switch (s) {
        case RTDataInputRingBufferSyncGPS::STATUS_FIX:
            emptyReads = 0;
            bytesWithoutFix = 0;
            if (m_state != GPS_FIX) {
                setState(GPS_FIX);
            }
            // Skips the no-fix check below, which has nothing to test once both counts are zero.
            continue;
        case RTDataInputRingBufferSyncGPS::STATUS_SERIAL_ERROR:
            if (m_state != GPS_NO_PORT) {
                setState(GPS_NO_PORT);
            }
            // The counts survive an error: if emptyReads had already reached 100, the first read
            // without an error or a fix posts GPS_NO_FIX at once.
            sleepMs(ERROR_PAUSE_MS);
            break;
        case RTDataInputRingBufferSyncGPS::STATUS_NO_BYTE:
            sleepMs(1);
            ++emptyReads;
            break;
        case RTDataInputRingBufferSyncGPS::STATUS_BYTE:
            // Counted apart from empty reads: 99 empty reads and 199 bytes together still change
            // nothing.
            ++bytesWithoutFix;
            break;
        default:
            break;
        }
        // Counted since the last fix; the state is posted once it changes,
        // also after a serial error gave way to a working port.
        if ((emptyReads >= EMPTY_READS || bytesWithoutFix >= BYTES_WITHOUT_FIX) && m_state != GPS_NO_FIX
            && s != RTDataInputRingBufferSyncGPS::STATUS_SERIAL_ERROR) {
            setState(GPS_NO_FIX);
        }
    }
}
