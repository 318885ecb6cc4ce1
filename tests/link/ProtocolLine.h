/*
 * Gives a test a simulated unit with the protocol stack on top and a record of what passes between
 * them. The state manager and the protocol both talk to the recorder, which forwards each call to
 * the simulated line's port and notes reads, commands and line reads on the way. Detection events
 * queue up until a test takes them. The frame length RUNTIME_LEN is shared beyond one object, so
 * it is reset at both ends of a fixture's life.
 */
#pragma once

#include "base/DeviceEvent.h"
#include "base/ECUEvent.h"
#include "link/CommunicationBase.h"
#include "link/ECUStateMgr.h"
#include "link/ECUStateMgrEventDtor.h"
#include "link/QuorProtocol.h"
#include "support/SimLine.h"

#include <wx/app.h>
#include <wx/event.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The real port handler, with every read's request and result on record.
class RecordingPort : public CommunicationBase
{
public:
    // One read: the two counts asked for and what the port returned. {56, 57, 56} asked for 56
    // bytes with room for one more and got exactly 56.
    struct Read
    {
        unsigned expected;
        unsigned maximum;
        int result;
        bool operator==(const Read& o) const
        {
            return expected == o.expected && maximum == o.maximum && result == o.result;
        }
    };

    explicit RecordingPort(CommunicationBase* port) : m_port(port) {}

    // Forwarded unrecorded: text sent this way is missing from calls(), unlike that of
    // sendCommand().
    int send(const wxString& text) override { return m_port->send(text); }
    int sendCommand(const char* text) override
    {
        // Noted before forwarding, so the command stays on record even if the port throws.
        noteCall(std::string("send ") + text);
        return m_port->sendCommand(text);
    }
    int SendString(const unsigned char* data, int length) override { return m_port->SendString(data, length); }
    int sendChunked(const unsigned char* data, unsigned length, unsigned chunk) override
    {
        return m_port->sendChunked(data, length, chunk);
    }
    int read(unsigned char* buffer, unsigned length) override
    {
        // The port's read runs while the arguments are evaluated, before note() takes the lock, so
        // a slow read blocks no one asking for the record. A read that throws leaves no entry.
        return note(length, length, m_port->read(buffer, length));
    }
    int read(unsigned char* buffer, unsigned expected, unsigned maximum) override
    {
        return note(expected, maximum, m_port->read(buffer, expected, maximum));
    }
    int request(const unsigned char* command, unsigned length, unsigned char* reply, unsigned expected,
                unsigned maximum, ReplyLength kind) override
    {
        return note(expected, maximum, m_port->request(command, length, reply, expected, maximum, kind));
    }
    int readUntil(unsigned char** buffer, const char* end, int timeoutMs) override
    {
        // Goes into calls() only; reads() never shows a line read.
        noteCall("readUntil");
        return m_port->readUntil(buffer, end, timeoutMs);
    }
    uint64_t lineBreaks() override { return m_port->lineBreaks(); }
    uint64_t bytesReceived() override { return m_port->bytesReceived(); }
    int awaitReply(unsigned char* buffer, unsigned expected, unsigned maximum, unsigned lateMs) override
    {
        return note(expected, maximum, m_port->awaitReply(buffer, expected, maximum, lateMs));
    }
    void setBaud(int baud) override { m_port->setBaud(baud); }
    int getBaud() override { return m_port->getBaud(); }
    void close() override { m_port->close(); }
    int flushInput() override { return m_port->flushInput(); }
    int drainInput(unsigned quietMs) override { return m_port->drainInput(quietMs); }

    std::vector<Read> reads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reads.clear();
        m_calls.clear();
    }
    // Commands sent ("send mcd") and line reads ("readUntil"), in order.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    int note(unsigned expected, unsigned maximum, int result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reads.push_back({expected, maximum, result});
        return result;
    }

    void noteCall(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

    CommunicationBase* m_port;
    // Mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::vector<Read> m_reads;
    std::vector<std::string> m_calls;
};

// Collects the events the protocol's detections post, in order.
class EventLog : public wxEvtHandler
{
public:
    using Events = std::vector<std::pair<std::string, int>>;
    EventLog()
    {
        Bind(wxEVT_ECU_EVENT, [this](ECUEvent& e) { m_events.emplace_back("state", e.getValue()); });
        Bind(wxEVT_DEVICE_EVENT, [this](DeviceEvent& e) { m_events.emplace_back("device", e.getValue()); });
    }
    Events take()
    {
        // Posted events wait in the queue until this runs the handlers bound above, so it must
        // come before the move. It needs a living application object.
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        Events out = std::move(m_events);
        // A moved-from vector has no promised content; clearing makes the next take() start from
        // nothing.
        m_events.clear();
        return out;
    }

private:
    Events m_events;
};

// A simulated unit and the protocol stack the program builds on its port:
// the state manager, its event-posting wrapper and the protocol object.
struct ProtocolLine
{
    ProtocolLine(int device, int state, int portBaud, int unitBaud = 0)
        : line(device, state, portBaud, unitBaud),
          port(line.port.get()),
          manager(&port),
          protocol(&port, new ECUStateMgrEventDtor(&manager, &events))
    {
        // A length sync in an earlier test may have left another length, such as 60.
        RUNTIME_LEN = QuorProtocol::DEFAULT_RUNTIME_LEN;
    }
    ~ProtocolLine() { RUNTIME_LEN = QuorProtocol::DEFAULT_RUNTIME_LEN; }

    SimUnit& unit() { return line.unit; }
    // Commands the unit recognised, probes left out.
    std::vector<std::string> commands()
    {
        std::vector<std::string> out;
        for (const std::string& c : line.unit.transcript().commands()) {
            // Only exact matches are dropped: S, Man, mxc, Manmdv gives Man, Manmdv.
            if (c != "S" && c != "mxc") {
                out.push_back(c);
            }
        }
        return out;
    }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the protocol is created last and goes first, while the port, event log and manager it uses
    // still exist.
    SimLine line;
    RecordingPort port;
    EventLog events;
    ECUStateMgr manager;
    QuorProtocol protocol;
};
