#include "core/MMCLogger.h"

#include "base/DirHelper.h"
#include "base/LineTime.h"
#include "base/Logger.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "link/CommunicationBase.h"

#include <chrono>
#include <cstring>
#include <string>

const char* const MMCLogger::FILE_NAME = "N3-MMClog.quorlog";

MMCLogger::MMCLogger(CommunicationBase* port) : m_port(port) {}

void MMCLogger::start()
{
    m_port->sendCommand("mse");
}

void MMCLogger::stop()
{
    m_port->sendCommand("msd");
}

void MMCLogger::erase()
{
    m_port->sendCommand("msc");
}

bool MMCLogger::isRecording()
{
    // Whatever is still queued (a reply later than its read) would be
    // taken for the answer.
    m_port->flushInput();
    m_port->sendCommand("mss");
    unsigned char reply[STATUS_SIZE] = {};
    int got = 0;
    const auto end = std::chrono::steady_clock::now() + LineTime::of(std::chrono::milliseconds(STATUS_WAIT_MS));
    while (got < STATUS_SIZE) {
        const int n = m_port->read(reply + got, static_cast<unsigned>(STATUS_SIZE - got));
        if (n < 0) {
            break;
        }
        got += n;
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
    }
    if (got < STATUS_SIZE) {
        Logger::log(Logger::MESSAGE, "MMCLogger isRecording() result=%i", got);
        // An answer that comes later still must not become the start of
        // the next command's reply.
        m_port->flushInput();
        return false;
    }
    return reply[0] == '1';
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
    for (int attempt = 0; attempt <= RETRIES; ++attempt) {
        if (attempt > 0 && m_aborted) {
            return false;
        }
        updateObservers(blockIndex);
        if (getEcuMMCLog(blockIndex, buffer, REPLY_SIZE)) {
            return true;
        }
    }
    return false;
}

int MMCLogger::save(RTDataRawLogger* rawLogger)
{
    m_rawLogger = rawLogger;
    m_blocksWritten = 0;
    m_message.clear();
    unsigned char block[REPLY_SIZE + 2] = {};

    // Block 0 tells the record length: nothing is written before it is
    // known to be one a raw log can hold. Its bytes are the file's first
    // block, so it is asked for once.
    if (!readBlock(0, block)) {
        m_message = m_aborted ? wxString("The memory-card download was cancelled; no file was written.")
                              : wxString::Format("Block 0 of the memory card could not be read after %d tries; no "
                                                 "file was written.",
                                                 RETRIES + 1);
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
            m_message = wxString::Format("Block %d of the memory card could not be read after %d tries; the "
                                         "download stopped. The file holds the %d %s read before it.",
                                         index, RETRIES + 1, m_blocksWritten, m_blocksWritten == 1 ? "block" : "blocks");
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
        m_message = wxString::Format("%d blocks of the memory card were saved.", m_blocksWritten);
    } else if (result == CANCELLED) {
        m_message = wxString::Format("The memory-card download was cancelled after %d blocks.", m_blocksWritten);
    }
    return result;
}

void MMCLogger::update(int value)
{
    if (value == 0) {
        m_aborted = true;
    }
}
