#include "core/MMCLogger.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "link/CommunicationBase.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

const char* const MMCLogger::FILE_NAME = "N3-MMClog.quorlog";

namespace {

wxString blocks(int n)
{
    return wxString::Format(n == 1 ? "%d block" : "%d blocks", n);
}

} // namespace

MMCLogger::MMCLogger(CommunicationBase* port) : m_port(port) {}

bool MMCLogger::start()
{
    return switchRecording("mse", 1);
}

bool MMCLogger::stop()
{
    return switchRecording("msd", 0);
}

bool MMCLogger::switchRecording(const char* command, int wanted)
{
    m_message.clear();
    // Sent again only when the card is known not to have taken it: a
    // status that says so. A card that does not tell may have taken it,
    // and a second "mse" or "msd" would reach it twice.
    m_port->sendCommand(command);
    int status = recordingStatus();
    if (status >= 0 && status != wanted) {
        Logger::log(Logger::MESSAGE, "MMCLogger %s did not take, sent again", command);
        m_port->sendCommand(command);
        status = recordingStatus();
    }
    if (status == wanted) {
        return true;
    }
    Logger::log(Logger::ERROR, "MMCLogger %s: the card's status is %i", command, status);
    m_message = status < 0 ? wxString("The unit does not tell the memory card's state: it did not answer.")
                : wanted == 1 ? wxString("The memory card did not start recording.")
                              : wxString("The memory card did not stop recording.");
    return false;
}

void MMCLogger::erase()
{
    m_port->sendCommand("msc");
}

int MMCLogger::recordingStatus()
{
    // Whatever is still queued (a reply later than its read) would be
    // taken for the answer.
    m_port->flushInput();
    m_port->sendCommand("mss");
    unsigned char reply[STATUS_SIZE + 1] = {};
    // A late reply is the status all the same: it is waited for as long
    // as a unit may pause, and read whole once it has begun.
    const int got = m_port->awaitReply(reply, STATUS_SIZE, STATUS_SIZE, STATUS_LATE_MS);
    if (got < STATUS_SIZE) {
        Logger::log(Logger::MESSAGE, "MMCLogger recordingStatus() result=%i", got);
        // An answer that comes later still must not become the start of
        // the next command's reply.
        m_port->flushInput();
        return -1;
    }
    return reply[0] == '1' ? 1 : 0;
}

bool MMCLogger::getEcuMMCLog(int blockIndex, unsigned char* buffer, int length)
{
    const wxString index = wxString::Format("%06X", static_cast<unsigned>(blockIndex) & 0xFFFFFFu);
    Logger::log(Logger::MESSAGE, "MMCLogger getEcuMMCLog() blockIdx=%s", index);
    // "msg" and the index, then the block: taken only when it came whole,
    // so a block is never made of two replies.
    const std::string command = "msg" + index.ToStdString();
    const int n = m_port->request(reinterpret_cast<const unsigned char*>(command.data()),
                                  static_cast<unsigned>(command.size()), buffer, static_cast<unsigned>(length),
                                  static_cast<unsigned>(length) + 2);
    if (n == 0) {
        ++m_silentReplies;
    }
    if (n == length) {
        return true;
    }
    Logger::log(Logger::MESSAGE, "QuorProtocol getEcuMMCLog() result=%i", n);
    // The rest of a late or long reply would be read as the start of the
    // block asked for next.
    m_port->flushInput();
    return false;
}

int MMCLogger::getDataSize()
{
    unsigned char block[REPLY_SIZE + 2] = {};
    if (!getEcuMMCLog(0, block, REPLY_SIZE)) {
        return -1;
    }
    return block[LENGTH_BYTE];
}

bool MMCLogger::isValidBlock(const unsigned char* buffer, int length)
{
    for (int i = 0; i < length; ++i) {
        if (buffer[i] != 0xFF) {
            return true;
        }
    }
    return false;
}

bool MMCLogger::writeHeader(int dataSize)
{
    Logger::logText(Logger::MESSAGE, "MMCLogger::writeRingBuffer switched START");
    m_rawLogger->close();
    m_rawLogger->setRecordSize(dataSize);
    m_rawLogger->setBlockSize(BLOCK_SIZE);
    const wxString path = DirHelper::getStampedFileName(FILE_NAME, DirHelper::getDir(DIR_LOGS, true), true, true);
    Logger::log(Logger::MESSAGE, "MMCLogger::writeHeader() fileName: %s", path);
    m_rawLogger->setFileName(path);
    m_rawLogger->setHeaderValue(RawLogHelper::DATA_LENGTH, wxString::Format("%i", dataSize));
    m_rawLogger->setHeaderValue(RawLogHelper::BLOCK_SIZE, wxString::Format("%i", BLOCK_SIZE));
    return !path.empty() && m_rawLogger->open();
}

wxString MMCLogger::getFileName() const
{
    return m_rawLogger != nullptr ? m_rawLogger->getFileName() : wxString();
}

bool MMCLogger::readBlock(int blockIndex, unsigned char* buffer)
{
    m_tries = 0;
    if (!m_held.empty() && m_held.front()->index != blockIndex) {
        m_held.clear();
    }
    for (int attempt = 0; attempt <= RETRIES; ++attempt) {
        if (attempt > 0 && (m_aborted || m_silentReplies >= SILENT_REPLIES)) {
            return false;
        }
        for (;;) {
            // An empty block ends the download and goes nowhere: it needs
            // no proof.
            if (!m_held.empty() && !isValidBlock(m_held.front()->bytes.data(), VALID_BYTES)) {
                m_silentReplies = 0;
                std::memcpy(buffer, m_held.front()->bytes.data(), REPLY_SIZE);
                m_held.clear();
                return true;
            }
            // The next block, or the empty one that ends the download once
            // more: asking past it might find no block at all.
            int ask = blockIndex;
            if (!m_held.empty()) {
                const Block& newest = *m_held.back();
                ask = isValidBlock(newest.bytes.data(), VALID_BYTES) ? newest.index + 1 : newest.index;
            }
            updateObservers(ask);
            ++m_tries;
            m_failedAt = ask;
            Block next;
            next.index = ask;
            next.bytes.assign(REPLY_SIZE + 2, 0);
            const bool whole = getEcuMMCLog(ask, next.bytes.data(), REPLY_SIZE);
            const uint64_t breaks = m_port->lineBreaks();
            if (!whole || !m_held.follows(breaks)) {
                // All held are asked again.
                m_held.clear();
                break;
            }
            const std::optional<Block> taken = m_held.push(std::move(next), breaks);
            if (taken) {
                m_silentReplies = 0;
                std::memcpy(buffer, taken->bytes.data(), REPLY_SIZE);
                return true;
            }
        }
    }
    return false;
}

wxString MMCLogger::stoppedAt(int blockIndex) const
{
    const wxString cause = m_silentReplies >= SILENT_REPLIES
                               ? wxString::Format("The memory card stopped answering at block %d", m_failedAt)
                               : wxString::Format("Block %d of the memory card could not be read after %d tries",
                                                  m_failedAt, m_tries);
    if (blockIndex == 0) {
        return cause + "; no file was written.";
    }
    return cause + wxString::Format("; the download stopped. The file holds the %s read before it:\n",
                                    blocks(m_blocksWritten)) +
           getFileName();
}

int MMCLogger::save(RTDataRawLogger* rawLogger)
{
    m_rawLogger = rawLogger;
    m_blocksWritten = 0;
    m_silentReplies = 0;
    m_held.clear();
    m_message.clear();
    unsigned char block[REPLY_SIZE + 2] = {};

    // A recording card fills block after block while they are read: the
    // download would chase it and never end.
    if (recordingStatus() == 1) {
        m_message = "The memory card is still recording: stop it (MMC log > Stop), then save. No file was written.";
        return RECORDING;
    }

    // Block 0 tells the record length: nothing is written before it is
    // known to be one a raw log can hold. Its bytes are the file's first
    // block.
    if (!readBlock(0, block)) {
        m_message = m_aborted ? wxString("The memory-card download was cancelled; no file was written.")
                              : stoppedAt(0);
        return m_aborted ? CANCELLED : BLOCK_FAILED;
    }
    const int dataSize = block[LENGTH_BYTE];
    Logger::log(Logger::MESSAGE, "MMCLogger save() dataSize=%i", dataSize);
    if (!isValidBlock(block, VALID_BYTES)) {
        m_message = "The memory card holds no log; no file was written.";
        return NO_LOG;
    }
    if (dataSize < 1 || dataSize > RawLogHelper::MAX_DATA_LENGTH) {
        m_message = wxString::Format("The memory card's log has records of %d bytes; only 1 to %d bytes can be "
                                     "read. No file was written.",
                                     dataSize, RawLogHelper::MAX_DATA_LENGTH);
        Logger::log(Logger::ERROR, "MMCLogger save() record length %i refused", dataSize);
        return BAD_RECORD_LENGTH;
    }
    if (!writeHeader(dataSize)) {
        m_message = "The file for the memory-card log could not be created.";
        return NO_FILE;
    }

    int result = DONE;
    bool valid = true;
    for (int index = 0;; ++index) {
        if (index > 0 && !readBlock(index, block)) {
            if (m_aborted) {
                result = CANCELLED;
                break;
            }
            m_message = stoppedAt(index);
            Logger::log(Logger::ERROR, "MMCLogger save() block %i failed", index);
            result = BLOCK_FAILED;
            break;
        }
        valid = isValidBlock(block, VALID_BYTES);
        if (!valid) {
            break;
        }
        m_rawLogger->writeRaw(block);
        ++m_blocksWritten;
        if (m_aborted) {
            result = CANCELLED;
            break;
        }
    }
    Logger::log(Logger::MESSAGE, "MMCLogger save() isValid:%i, isAborted:%i", valid ? 1 : 0, m_aborted ? 1 : 0);
    if (result == DONE) {
        m_message = blocks(m_blocksWritten) +
                    (m_blocksWritten == 1 ? " of the memory card was" : " of the memory card were") + " saved in\n" +
                    getFileName();
    } else if (result == CANCELLED) {
        m_message = "The memory-card download was cancelled after " + blocks(m_blocksWritten) + ".";
    }
    return result;
}

void MMCLogger::update(int value)
{
    if (value == 0) {
        m_aborted = true;
    }
}
