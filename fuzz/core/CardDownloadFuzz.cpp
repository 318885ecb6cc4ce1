// The unit's memory card as the download reads it, its status first, then
// block by block: each reply a byte telling its length (high bit set: that
// many bytes and no more, else a whole block) and the bytes. The download either writes no
// file, or one that the raw-log reader takes and that holds exactly the
// blocks it counted, each one record length after another.
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "core/MMCLogger.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "core/RawLogReader.h"
#include "support/BytePort.h"
#include "support/WorkFolder.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The card's replies, one per request; a silent line once they are used up.
class CardPort : public BytePort
{
public:
    using BytePort::BytePort;

    int read(unsigned char* buffer, unsigned length) override { return read(buffer, length, length); }
    int read(unsigned char* buffer, unsigned, unsigned maximum) override
    {
        if (left() == 0) {
            return 0;
        }
        unsigned char head = 0;
        take(&head, 1);
        const size_t n =
            (head & 0x80) != 0 ? head & 0x7Fu : static_cast<size_t>(MMCLogger::REPLY_SIZE);
        return take(buffer, std::min(n, static_cast<size_t>(maximum)));
    }
};

struct Setup
{
    wxInitializer init;
    wxString logs;

    Setup()
    {
        Logger::setNullSink();
        // Every run writes a log file.
        DirHelper::init(wxString::FromUTF8(fuzzWorkFolder("card")));
        logs = DirHelper::getDir(DIR_LOGS, true);
        if (!wxFileName::Mkdir(logs, 0777, wxPATH_MKDIR_FULL)) {
            std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    CardPort port(data, size);
    MMCLogger logger(&port);
    wxString file;
    int result;
    {
        RTDataRawLogger raw;
        result = logger.save(&raw);
        file = raw.getFileName();
    }
    wxArrayString files;
    wxDir::GetAllFiles(setup.logs, &files, wxEmptyString, wxDIR_FILES);
    switch (result) {
    case MMCLogger::NO_LOG:
    case MMCLogger::BAD_RECORD_LENGTH:
    case MMCLogger::RECORDING:
        if (!files.empty()) {
            std::abort();
        }
        return 0;
    case MMCLogger::DONE:
    case MMCLogger::BLOCK_FAILED:
        break;
    default:
        std::abort();
    }
    if (files.empty()) {
        // Only block 0 can fail before the file exists.
        if (result != MMCLogger::BLOCK_FAILED || logger.getBlocksWritten() != 0) {
            std::abort();
        }
        return 0;
    }
    if (files.size() != 1 || files[0] != file || logger.getBlocksWritten() < 1) {
        std::abort();
    }
    RawLogReader reader;
    reader.setFileName(file);
    if (reader.parseHeader() != 0 || reader.getBlockSize() != MMCLogger::BLOCK_SIZE
        || reader.getLength()
               != RawLogHelper::HEADER_SIZE + static_cast<long>(logger.getBlocksWritten()) * MMCLogger::BLOCK_SIZE) {
        std::abort();
    }
    std::vector<unsigned char> record(static_cast<size_t>(MMCLogger::BLOCK_SIZE));
    long records = 0;
    while (reader.readNext(record.data()) == 0) {
        ++records;
    }
    // Every record of the blocks written; the last block's records after
    // its last one that holds a byte read as its zero padding.
    const long perBlock = reader.getRecordsPerBlock();
    const long blocks = static_cast<long>(logger.getBlocksWritten());
    if (records > blocks * perBlock || records < (blocks - 1) * perBlock) {
        std::abort();
    }
    if (!wxRemoveFile(file)) {
        std::abort();
    }
    return 0;
}
