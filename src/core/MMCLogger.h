#pragma once

#include "base/Observable.h"
#include "base/ObserverBase.h"
#include "link/CommunicationBase.h"
#include "link/ReplyChain.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class RTDataRawLogger;

// The unit's memory-card log: starts and stops the unit's own recording,
// erases the card, and downloads the card block by block into a raw log
// file that replays and converts like any other. The unit must be in its
// menu and the caller must hold the ECU port (EcuPortLease).
//
// Observers hear update(block index) before each block is asked for; an
// observer that sends update(0) back (a progress dialog's Cancel) ends the
// download after the block in hand.
class MMCLogger : public Observable, public ObserverBase
{
public:
    enum Result {
        DONE = 0,              // every block up to the first empty one
        CANCELLED = 1,         // stopped by the user; the file holds what came
        NO_LOG = -1,           // block 0 is empty: nothing written
        BAD_RECORD_LENGTH = -2, // block 0's record length cannot be read: nothing written
        BLOCK_FAILED = -3,     // a block kept failing; the file holds what came before
        NO_FILE = -4,          // the file could not be created
        RECORDING = -5,        // the card is still recording: nothing read, nothing written
    };
    static constexpr int BLOCK_SIZE = 512;
    // A block and the two bytes the unit sends after it.
    static constexpr int REPLY_SIZE = 514;
    // A block is empty (an unwritten card area) when these bytes are 0xFF.
    static constexpr int VALID_BYTES = 496;
    // Where block 0 holds the record length.
    static constexpr int LENGTH_BYTE = 510;
    // The status reply ("mss").
    static constexpr int STATUS_SIZE = 3;
    // How late the status reply may begin: as late as a unit pauses inside
    // a reply (a USB-serial adapter holds a short reply back, a busy unit
    // answers late); only a reply later still counts as no answer.
    static constexpr unsigned STATUS_LATE_MS = CommunicationBase::MAX_REPLY_PAUSE_MS;
    // A failing block is asked for again at most this many times; requests
    // the unit answers with nothing at all, SILENT_REPLIES while one block
    // is read, end the download at once (the card stopped answering).
    static constexpr int RETRIES = 10;
    static constexpr int SILENT_REPLIES = 2;
    static const char* const FILE_NAME; // "N3-MMClog.quorlog", stamped

    // The port is not owned.
    explicit MMCLogger(CommunicationBase* port);

    // "mse" and "msd", each confirmed by the card's status ("mss") and sent
    // once more only when the status says it did not take: false, with
    // getMessage, when the card did not do it or did not tell.
    bool start();
    bool stop();
    void erase();
    // "mss": 1 the card records, 0 it does not, -1 no answer. Stale input
    // is dropped first; a reply later than STATUS_LATE_MS is dropped.
    int recordingStatus();
    bool isRecording() { return recordingStatus() == 1; }

    // One block into buffer (room for length + 2 bytes): true when exactly
    // length bytes arrived; otherwise the line is drained, so that a retry
    // starts clean.
    bool getEcuMMCLog(int blockIndex, unsigned char* buffer, int length);
    // Block 0's record length (0 to 255), -1 when the block could not be
    // read.
    int getDataSize();
    // Any of the first length bytes differs from 0xFF.
    static bool isValidBlock(const unsigned char* buffer, int length);
    // Closes the raw logger's file and opens a new stamped one in the logs
    // folder with a header for dataSize-byte records; false when it cannot
    // be created.
    bool writeHeader(int dataSize);
    // The whole download into a new file of rawLogger (not owned; the
    // caller closes the file by deleting it). A result above; serial errors
    // reach the caller. A card that is still recording is not read: its log
    // grows while it is read.
    int save(RTDataRawLogger* rawLogger);

    // The text for the user about the last save.
    const wxString& getMessage() const { return m_message; }
    wxString getFileName() const;
    int getBlocksWritten() const { return m_blocksWritten; }
    bool isAborted() const { return m_aborted; }

    void update(int value) override;
    void notify(int, int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}

private:
    // Sends command; again once when the status says it did not take.
    bool switchRecording(const char* command, int wanted);
    // A block once the two asked after it came whole right after it (an
    // empty block as it came); those after are held for the next call.
    // All are asked for again while that fails (within the limits above)
    // and no cancel came.
    bool readBlock(int blockIndex, unsigned char* buffer);
    // The message of a download that stopped at block index.
    wxString stoppedAt(int blockIndex) const;

    CommunicationBase* m_port;
    RTDataRawLogger* m_rawLogger = nullptr;
    bool m_aborted = false;
    // Requests answered with nothing at all since a block was last read.
    int m_silentReplies = 0;
    // The requests the last readBlock made, and the block asked last.
    int m_tries = 0;
    int m_failedAt = 0;
    // The blocks asked for last, whole, not yet shown whole.
    struct Block
    {
        int index = 0;
        std::vector<unsigned char> bytes;
    };
    ReplyChain<Block> m_held;
    int m_blocksWritten = 0;
    wxString m_message;
};
