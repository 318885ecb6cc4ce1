#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// What the simulated unit saw and did, in order: runs of received bytes
// with the time, the line's baud rate and the unit's state; recognised
// commands; replies; state changes. Bounded: the oldest entries go first.
class SimTranscript
{
public:
    enum Kind {
        RECEIVED,  // bytes taken in at the unit's rate
        DISCARDED, // bytes at another rate (or while the unit is silent)
        COMMAND,   // a recognised command with its arguments
        REFUSED,   // a transition command ignored by the fault switch
        REPLY,     // bytes sent in answer
        STATE,     // a state change (state -> toState, bytes = the command)
        DROPPED,   // a half-received command dropped after silence
    };

    struct Entry
    {
        double timeMs = 0; // since the unit started
        Kind kind = RECEIVED;
        std::string bytes;
        int baud = 0;
        int state = 0;
        int toState = 0;
    };

    explicit SimTranscript(size_t capacity = 20000);

    void setStart(std::chrono::steady_clock::time_point start);
    double msSinceStart(std::chrono::steady_clock::time_point t) const;

    // Appends one received byte, extending the last run when it follows
    // within gap at the same rate, state and kind.
    void addByte(std::chrono::steady_clock::time_point t, Kind kind, unsigned char byte, int baud,
                 int state, std::chrono::steady_clock::duration gap);
    void add(std::chrono::steady_clock::time_point t, Kind kind, const std::string& bytes, int baud,
             int state, int toState = 0);

    std::vector<Entry> entries() const;
    std::vector<Entry> entries(Kind kind) const;
    // The bytes of every entry of a kind, joined.
    std::string joined(Kind kind) const;
    // Recognised commands in order.
    std::vector<std::string> commands() const;
    // (from, to, command) of every state change.
    std::vector<Entry> stateChanges() const { return entries(STATE); }
    void clear();

    // Called with each entry once it is complete (the quorsim trace), on
    // the thread that completed it. Once this returns no call of the one
    // it replaces is under way, so what that one refers to may go. A
    // listener must neither set a listener nor add entries: its call
    // holds the lock this waits on.
    void setListener(std::function<void(const Entry&)> listener);

    static std::string kindName(Kind kind);
    // One readable line: time, kind, rate, state and the bytes with
    // unprintable ones as \xNN.
    static std::string format(const Entry& e);
    static std::string printable(const std::string& bytes);

private:
    void push(const Entry& e, std::vector<Entry>& report);
    void notify(const std::vector<Entry>& report);

    mutable std::mutex m_mutex;
    // Held while the listener runs: entries are reported outside m_mutex.
    std::mutex m_calling;
    std::vector<Entry> m_entries;
    size_t m_capacity;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastByte;
    bool m_runOpen = false;
    std::function<void(const Entry&)> m_listener;
};
