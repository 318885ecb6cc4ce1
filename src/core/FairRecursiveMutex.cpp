/*
 * Grants the lock by ticket: a blocked caller draws m_nextTicket and sleeps until m_serving
 * reaches it, while the owner's nested calls only change m_depth.
 */
#include "core/FairRecursiveMutex.h"

void FairRecursiveMutex::lock()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::thread::id me = std::this_thread::get_id();
    if (m_depth > 0 && m_owner == me) {
        ++m_depth;
        return;
    }
    const unsigned long ticket = m_nextTicket++;
    m_turn.wait(lock, [&] { return m_serving == ticket && m_depth == 0; });
    m_owner = me;
    m_depth = 1;
}

void FairRecursiveMutex::unlock()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (--m_depth > 0) {
        return;
    }
    m_owner = std::thread::id();
    ++m_serving;
    lock.unlock();
    // Wakes every waiter, since they share one condition variable and only the one whose ticket is
    // served can go on.
    m_turn.notify_all();
}

bool FairRecursiveMutex::try_lock()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::thread::id me = std::this_thread::get_id();
    if (m_depth > 0 && m_owner == me) {
        ++m_depth;
        return true;
    }
    // Only when nobody holds it or waits for it.
    if (m_depth > 0 || m_serving != m_nextTicket) {
        return false;
    }
    // Uses up a ticket as lock() does, because the last unlock() advances m_serving.
    ++m_nextTicket;
    m_owner = me;
    m_depth = 1;
    return true;
}
