#pragma once

#include "link/AIMParser.h"
#include "link/FirmwareInfo.h"
#include "link/ReplyChain.h"
#include "link/RuntimeFrame.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class CommunicationBase;
class ECUStateMgrBase;

// The runtime frame length in bytes: 56 until a length sync settles
// another. Written and read on the ECU producer thread only.
extern int RUNTIME_LEN;

// The one way to the unit on the ECU port: state-driven frame reads
// (runtime frames and assembled AIM frames), the firmware identity, and
// thin wrappers over the port and the state manager.
class QuorProtocol
{
public:
    // What every frame buffer passed in holds: one ring-buffer slot.
    static constexpr int FRAME_BUFFER_SIZE = 256;
    // The longest frame adopted: a slot less the 14-byte GPS record.
    static constexpr int MAX_RUNTIME_LEN = 242;
    static constexpr int DEFAULT_RUNTIME_LEN = RuntimeFrame::DEFAULT_LENGTH;
    static constexpr int RUNTIME_TRIES = 5;
    // Where channels the frame has no place for go.
    static constexpr int AIM_OTHER_OFFSET = 128;

    // The port is not owned; the state manager is, and goes with the protocol.
    QuorProtocol(CommunicationBase* port, ECUStateMgrBase* stateMgr);
    virtual ~QuorProtocol();
    QuorProtocol(const QuorProtocol&) = delete;
    QuorProtocol& operator=(const QuorProtocol&) = delete;

    // One pass of the ECU producer: re-detects the state and re-syncs the
    // length when asked to, then reads by state. 12 with a runtime frame in
    // buffer, 15 with an AIM frame, 11 in the boot loader, or the state a
    // re-detection found. buffer holds FRAME_BUFFER_SIZE bytes. Raises
    // SerialException (-80 when no frame of the right length comes, or the
    // length will not settle; -100/-150 from the port).
    int getECUData(unsigned char* buffer, bool resync);
    // The last getECUData read a whole frame into its buffer (a runtime or
    // an AIM frame). A re-detection that answers 12 or 15 after a failed
    // read leaves only stale bytes there.
    bool hasFreshFrame() const { return m_freshFrame; }
    // Settles RUNTIME_LEN from the unit's answers to "A", each request
    // asking 10 bytes more than the last answer (one that filled its
    // request: one byte more than the longest frame) and waiting its whole
    // time-out (an answer still short of the last one across a unit's
    // pause). A length is adopted when two answers in a row agree with
    // nothing discarded between them (the first may agree with the length
    // held), within ten requests, and only from 1 to MAX_RUNTIME_LEN; a
    // silent, chatty or unsteady unit raises SerialException -80 and the
    // length stays.
    void syncRTDataLength(unsigned char* buffer);
    // The frame length the syncs settled (RUNTIME_LEN). Producer thread only.
    int getRuntimeLength() const { return RUNTIME_LEN; }
    // 12 with one frame of RUNTIME_LEN bytes in buffer, a negative read
    // result, or SerialException -80 after RUNTIME_TRIES replies not taken
    // or broken off from those before them (-99 when a
    // wrong-length answer is followed by a line that never goes quiet).
    // A frame is held back until the two after it came whole right after
    // it (the port's rule for a stream of replies), so the frame in buffer
    // is the third last the unit sent: the first call after a sync makes
    // three requests.
    int getRTData(unsigned char* buffer);
    // One runtime frame asked after other replies, so that the last of
    // them is followed by more (the tuning pass's last page): true when it
    // came whole. It is held as getRTData holds its frames; a frame held
    // before it and shown whole by it is handed on by the next getRTData
    // without a request.
    bool requestFrame();
    // Queries the unit's identity (it must be in its menu) and returns a copy.
    FirmwareInfo readFirmwareInfo();
    // The identity as last read; a copy, safe on any thread.
    FirmwareInfo getFirmwareInfo() const;

    // The state manager, through the event-posting detection.
    int getState();
    int getDevice();
    int setState(int target);
    // The event-posting state manager the protocol detects through.
    ECUStateMgrBase* getStateMgr() const { return m_stateMgr; }

    // Thin forwards to the port; its errors pass through.
    int flushInput();
    int send(const wxString& text);
    int sendCommand(const char* text);
    int write(const unsigned char* bytes, int n);
    int sendChunked(const unsigned char* bytes, unsigned n, unsigned chunk);
    int read(unsigned char* bytes, unsigned n);
    // The port's expected-count read: back once expected bytes are in and
    // the line is quiet.
    int read(unsigned char* bytes, unsigned expected, unsigned maximum);
    // As that read, but the answer may begin up to lateMs late.
    int awaitReply(unsigned char* bytes, unsigned expected, unsigned maximum, unsigned lateMs);
    // Discards what arrives until the line has been quiet for quietMs.
    int drainInput(unsigned quietMs);
    // The command and its reply of expected bytes by the port's rule for
    // replies of a known length (see CommunicationBase::request).
    int request(const wxString& command, unsigned char* reply, unsigned expected, unsigned maximum);
    // The port's count of breaks in its run of whole replies.
    uint64_t lineBreaks();
    // The low 16 bits, high byte first.
    int writeWord(int value);
    // The bytes before end (end itself left out), or what came before the
    // time-out; *buffer is a new[] array (delete[]) ending in a NUL.
    // endSeen, when given, tells whether end arrived.
    int readUntil(unsigned char** buffer, const char* end, int timeoutMs, bool* endSeen = nullptr);

    // Forgets the sync state and closes the port; it opens again on next use.
    void close();
    wxString getErrorText(int code) const;

    // The state the last detection or read established; -1 for none.
    int getSyncState() const { return m_syncState; }

    // The AIM frame reader: 15 with a frame written into buffer, -1 after
    // four bad blocks in a row.
    int getAIMFrame(unsigned char* buffer);
    // The frame offset of an AIM channel's value.
    int getAIMOffset(int channel) const;

private:
    // Sends the command up to tries times until an answer of at least least
    // bytes (read up to most + 2) comes; out is its text or "INVALID". An
    // answer may begin MAX_REPLY_PAUSE_MS late; after one not taken the line
    // must be quiet for MAX_REPLY_PAUSE_MS, so a try unanswered costs about
    // 2 s of line time and one answered short 1 s.
    bool queryIdentity(const char* command, unsigned most, unsigned least, int tries, wxString& out, int& count);
    void fetchFirmwareInfo();
    void fetchTirelFirmwareInfo();
    void setIdentity(void (FirmwareInfo::*setter)(const wxString&), const wxString& text);

    int readAIMBlock(unsigned char* block);
    void storeAIMValue(int channel);
    void fillAIMFrame(unsigned char* buffer);

    CommunicationBase* m_port;
    unsigned char m_reply[256] = {};
    FirmwareInfo m_info;
    mutable std::mutex m_infoLock;
    std::map<int, int> m_aimValues;
    std::map<int, int> m_aimOffsets;
    ECUStateMgrBase* m_stateMgr;
    AIMParser m_aimParser;
    int m_syncState = -1;
    bool m_freshFrame = false;
    // The last frames read, until those after them show them whole.
    ReplyChain<std::vector<unsigned char>> m_heldFrames;
    unsigned char m_nextFrame[FRAME_BUFFER_SIZE] = {};
    // A frame shown whole by requestFrame, for the next getRTData (empty:
    // none).
    std::vector<unsigned char> m_readyFrame;
};
