// Raw log files from disk (our own, cut short, or another program's) read
// and decoded as the converter does, with the text log writer asking for
// the sample description's columns. A header is either refused with one of
// the reader's codes or describes a block the format can hold, and then
// exactly k records come out of every whole block but the last, which
// gives those up to its last record holding a byte other than zero (the
// rest is padding).
#include "support/WorkFolder.h"

#include "base/Logger.h"
#include "core/RTDataInputRawLog.h"
#include "core/RTDataLogWriter.h"
#include "core/RTDataMgrFacade.h"
#include "core/RawLogHelper.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Decoding costs far more than reading: past this many records per run
// the blocks are only read and counted.
const size_t kDecoded = 64;

// One manager, input and writer for the whole run, as the converter keeps
// them for a file.
struct Setup
{
    MTConfigData description;
    std::string path;
    int fd = -1;
    RTDataMgrFacade mgr;
    RTDataInputRawLog* input = nullptr;
    RTDataLogWriter* writer = nullptr;

    Setup()
    {
        Logger::setNullSink();
        N3iniParser parser;
        parser.setMTConfigData(&description);
        if (parser.parse(wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini", true) != 0) {
            std::abort();
        }
        description.buildDependencyGraph();
        // Kept open for the whole run and rewritten in place: a run costs
        // the reader's own open, not a create and close of its file too.
        path = fuzzWorkFolder("rawlog") + "/run.quorlog";
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            std::abort();
        }
        input = new RTDataInputRawLog(&description);
        mgr.setRawLogInput(input);
        writer = new RTDataLogWriter(description.getDatalogEntries());
        mgr.addViewer(writer);
        writer->setRTDataMgr(&mgr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (pwrite(setup.fd, data, size, 0) != static_cast<ssize_t>(size) ||
        ftruncate(setup.fd, static_cast<off_t>(size)) != 0) {
        std::abort();
    }
    RTDataInputRawLog* input = setup.input;
    input->setFileName(setup.path);
    const int rc = input->ParseHeader();
    if (rc != 0) {
        if (rc != -1 && rc != -10 && rc != -11) {
            std::abort();
        }
        return 0;
    }
    const RawLogReader& r = input->getReader();
    const int bs = r.getBlockSize();
    const int k = r.getRecordsPerBlock();
    if (!RawLogHelper::isValidLayout(bs, r.getDataLength(), r.getGPSDataLength()) || k < 1 ||
        size < RawLogHelper::HEADER_SIZE) {
        std::abort();
    }
    setup.writer->setRecordsPerBlock(k);
    size_t records = 0;
    int next;
    while ((next = setup.mgr.readNext()) == 0) {
        if (records < kDecoded && setup.mgr.updateViewers() != 0) {
            std::abort();
        }
        ++records;
    }
    const size_t blocks = (size - RawLogHelper::HEADER_SIZE) / static_cast<size_t>(bs);
    size_t expected = blocks * static_cast<size_t>(k);
    if (blocks > 0) {
        const size_t dl = static_cast<size_t>(r.getDataLength());
        const uint8_t* last = data + RawLogHelper::HEADER_SIZE + (blocks - 1) * static_cast<size_t>(bs);
        size_t used = static_cast<size_t>(k);
        while (used > 0 && std::all_of(last + (used - 1) * dl, last + used * dl, [](uint8_t b) { return b == 0; })) {
            --used;
        }
        expected -= static_cast<size_t>(k) - used;
    }
    if (next != -2 || records != expected) {
        std::abort();
    }
    return 0;
}
