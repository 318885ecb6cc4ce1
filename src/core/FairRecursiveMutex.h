#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// A recursive mutex handed over in the order it was asked for. A worker
// that lets go between two exchanges and takes it again at once cannot
// keep a waiting thread out: the waiter is next. Usable with
// std::lock_guard and std::unique_lock.
class FairRecursiveMutex
{
public:
    FairRecursiveMutex() = default;
    FairRecursiveMutex(const FairRecursiveMutex&) = delete;
    FairRecursiveMutex& operator=(const FairRecursiveMutex&) = delete;

    void lock();
    void unlock();
    bool try_lock();

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::thread::id m_owner;
    unsigned m_depth = 0;
    unsigned long m_nextTicket = 0;
    unsigned long m_serving = 0;
};
