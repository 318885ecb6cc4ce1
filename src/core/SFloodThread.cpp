/*
 * Runs the flood on its own thread, steered by atomic flags shared with the owner. run() resets
 * the flags and starts Entry(), which tries for the lease until it is held or a stop is asked,
 * then sends until m_stop or a serial error. stop() raises m_stop and joins, so the thread has
 * ended when it returns.
 */
#include "core/SFloodThread.h"

#include "base/Logger.h"
#include "base/SerialException.h"
#include "core/EcuPortLease.h"
#include "core/QuorDeskController.h"
#include "link/CommunicationBase.h"

#include <chrono>
#include <memory>
#include <system_error>

namespace {

// How long one try for the lease waits before the stop flag is looked at.
constexpr int LEASE_TRY_MS = 100;

} // namespace

SFloodThread::SFloodThread(QuorDeskController* controller, CommunicationBase* ecuPort)
    : m_controller(controller), m_port(ecuPort)
{
}

SFloodThread::~SFloodThread()
{
    stop();
}

bool SFloodThread::run()
{
    // A flood that ended by itself still leaves a joinable thread, so this returns false until
    // stop() has joined it.
    if (m_thread.joinable()) {
        return false;
    }
    m_stop = false;
    m_failed = false;
    m_onlineAfter = true;
    // Set before the thread exists, because Entry() clears it at its end and a later store could
    // overwrite that.
    m_running = true;
    try {
        m_thread = std::thread(&SFloodThread::Entry, this);
    } catch (const std::system_error& e) {
        Logger::log(Logger::ERROR, "SFloodThread::run() cannot create a thread: %s", wxString(e.what()));
        m_running = false;
        return false;
    }
    return true;
}

void SFloodThread::stop(bool online)
{
    // Lowered before m_stop is raised, so the thread reads it at release; a later stop() cannot
    // raise it again.
    if (!online) {
        m_onlineAfter = false;
    }
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void SFloodThread::Entry()
{
    std::unique_ptr<EcuPortLease> lease;
    while (!m_stop) {
        lease = std::make_unique<EcuPortLease>(*m_controller, "SFloodThread", LEASE_TRY_MS);
        if (lease->isHeld()) {
            break;
        }
    }
    if (lease && lease->isHeld()) {
        Logger::logText(Logger::MESSAGE, "SFloodThread::Entry() START");
        try {
            m_port->setBaud(BAUD);
            while (!m_stop) {
                m_port->sendCommand("S");
                ++m_sent;
                std::this_thread::sleep_for(std::chrono::milliseconds(PAUSE_MS));
            }
        } catch (const SerialException& e) {
            Logger::log(Logger::ERROR, "SFloodThread::Entry() serial error %i: the flood ends", e.getCode());
            m_failed = true;
        }
        lease->setOnlineAfter(m_onlineAfter);
        lease->release();
        Logger::log(Logger::MESSAGE, "SFloodThread::Entry() END: %u sent", static_cast<unsigned>(m_sent));
    }
    m_running = false;
}
