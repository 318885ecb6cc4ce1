#include "core/EcuPruducerThread.h"

#include "base/Logger.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "core/RTDataMgrFacade.h"

#include <exception>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

EcuPruducerThread::EcuPruducerThread(RTDataMgrFacade* manager) : m_manager(manager) {}

EcuPruducerThread::~EcuPruducerThread()
{
    stop();
}

void EcuPruducerThread::Entry()
{
    // Frames follow each other as fast as the line allows: where the
    // system lets it, this thread is favoured over ordinary work, and its
    // waits for the line end when the bytes are in, not up to 50 us later.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), -5);
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    bool parked = false;
    while (waitEnable(parked)) {
        // Whoever held the port meanwhile may have left the unit anywhere
        // (a transfer leaves it in its menu): no page traffic before a
        // runtime frame has come again.
        if (parked) {
            m_frameSinceResume = false;
        }
        runPass();
    }
}

void EcuPruducerThread::runPass()
{
    const int last = m_lastStatus;
    if (last == RTDataInputRingBufferEcu::STATUS_FRAME && m_frameSinceResume && m_tuningPass) {
        try {
            m_tuningPass();
        } catch (const std::exception& e) {
            Logger::log(Logger::ERROR, "EcuPruducerThread::Entry() tuning pass: %s", wxString(e.what()));
        }
    }
    const int status = m_manager->pollInput(INPUT_TYPE_ECU);
    if (!isEnabled()) {
        // Being taken offline: the pass may have given up part-way, so its
        // status says nothing about the unit. The next pass after the park
        // tells.
        ++m_passes;
        return;
    }
    if (status != last) {
        m_manager->postInputSourceEvent(INPUT_TYPE_ECU, status);
    }
    m_lastStatus = status;
    m_frameSinceResume = m_frameSinceResume || status == RTDataInputRingBufferEcu::STATUS_FRAME;
    ++m_passes;
    if (status != RTDataInputRingBufferEcu::STATUS_FRAME && status != RTDataInputRingBufferEcu::STATUS_AIM) {
        sleepMs(IDLE_PAUSE_MS);
    }
}
