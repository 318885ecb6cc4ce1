/*
 * Keeps a bounded log of timed entries and passes them to a listener once they are complete.
 * addByte() and add() build an entry under m_mutex and hand it to push(), which stores it and
 * collects what has become complete; notify() then calls the listener with m_mutex released, so
 * the listener may read the log. A run of received or discarded bytes stays open as the last entry
 * until another entry follows. Where both locks are needed, m_calling is taken before m_mutex.
 */
#include "SimTranscript.h"

#include <cstdio>

SimTranscript::SimTranscript(size_t capacity) : m_capacity(capacity), m_start(std::chrono::steady_clock::now())
{
}

void SimTranscript::setStart(std::chrono::steady_clock::time_point start)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_start = start;
}

double SimTranscript::msSinceStart(std::chrono::steady_clock::time_point t) const
{
    // Takes no lock, because addByte() and add() call it with m_mutex held, which cannot be locked
    // twice.
    return std::chrono::duration<double, std::milli>(t - m_start).count();
}

// Needs m_mutex held. An open run is the last entry, so it goes into the report before the
// trimming and before e, which keeps the report in log order.
void SimTranscript::push(const Entry& e, std::vector<Entry>& report)
{
    // A run of bytes is reported once it is complete: when anything follows it.
    if (m_runOpen && !m_entries.empty()) {
        report.push_back(m_entries.back());
    }
    m_runOpen = e.kind == RECEIVED || e.kind == DISCARDED;
    if (!m_runOpen) {
        report.push_back(e);
    }
    if (m_entries.size() >= m_capacity) {
        // Drops a tenth and one more at once, so the costly shift of the vector is rare: with a
        // capacity of 20000, 2001 entries go, 17999 stay and the new one makes 18000.
        m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<long>(m_capacity / 10 + 1));
    }
    m_entries.push_back(e);
}

void SimTranscript::notify(const std::vector<Entry>& report)
{
    if (report.empty()) {
        return;
    }
    const std::lock_guard<std::mutex> calling(m_calling);
    std::function<void(const Entry&)> listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listener = m_listener;
    }
    if (listener) {
        for (const Entry& e : report) {
            listener(e);
        }
    }
}

void SimTranscript::addByte(std::chrono::steady_clock::time_point t, Kind kind, unsigned char byte, int baud,
                            int state, std::chrono::steady_clock::duration gap)
{
    std::vector<Entry> report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_runOpen && !m_entries.empty()) {
            Entry& last = m_entries.back();
            // The gap counts from the last byte, not from the start of the run: with a gap of 5
            // ms, bytes at 0, 4 and 8 ms form one run stamped 0, and one at 14 ms opens the next.
            if (last.kind == kind && last.baud == baud && last.state == state && t - m_lastByte <= gap) {
                last.bytes.push_back(static_cast<char>(byte));
                m_lastByte = t;
                return;
            }
        }
        Entry e;
        e.timeMs = msSinceStart(t);
        e.kind = kind;
        e.bytes.assign(1, static_cast<char>(byte));
        e.baud = baud;
        e.state = state;
        push(e, report);
        m_lastByte = t;
    }
    notify(report);
}

void SimTranscript::add(std::chrono::steady_clock::time_point t, Kind kind, const std::string& bytes, int baud,
                        int state, int toState)
{
    std::vector<Entry> report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry e;
        e.timeMs = msSinceStart(t);
        e.kind = kind;
        e.bytes = bytes;
        e.baud = baud;
        e.state = state;
        e.toState = toState;
        push(e, report);
    }
    notify(report);
}

std::vector<SimTranscript::Entry> SimTranscript::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

std::vector<SimTranscript::Entry> SimTranscript::entries(Kind kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Entry> out;
    for (const Entry& e : m_entries) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}

std::string SimTranscript::joined(Kind kind) const
{
    std::string out;
    for (const Entry& e : entries(kind)) {
        out += e.bytes;
    }
    return out;
}

std::vector<std::string> SimTranscript::commands() const
{
    std::vector<std::string> out;
    for (const Entry& e : entries(COMMAND)) {
        out.push_back(e.bytes);
    }
    return out;
}

void SimTranscript::clear()
{
    // An open run goes unreported; the listener and the start time stay.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_runOpen = false;
}

void SimTranscript::setListener(std::function<void(const Entry&)> listener)
{
    // Waits until a notify() in progress has delivered its whole report.
    const std::lock_guard<std::mutex> calling(m_calling);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
}

std::string SimTranscript::kindName(Kind kind)
{
    switch (kind) {
    case RECEIVED: return "received";
    case DISCARDED: return "discarded";
    case COMMAND: return "command";
    case REFUSED: return "refused";
    case REPLY: return "reply";
    case STATE: return "state";
    case DROPPED: return "dropped";
    }
    return "?";
}

std::string SimTranscript::printable(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        // The backslash is escaped too, so a literal one cannot be mistaken for an escape: A,
        // backslash, CR gives A\x5C\x0D.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string SimTranscript::format(const Entry& e)
{
    char head[96];
    if (e.kind == STATE) {
        std::snprintf(head, sizeof(head), "%10.1f ms  %-9s %6d  %d -> %d  ", e.timeMs, kindName(e.kind).c_str(),
                      e.baud, e.state, e.toState);
    } else {
        std::snprintf(head, sizeof(head), "%10.1f ms  %-9s %6d  state %d  ", e.timeMs, kindName(e.kind).c_str(),
                      e.baud, e.state);
    }
    // The bytes can be of any length, so they are appended outside the fixed buffer.
    return head + printable(e.bytes);
}
