/*
 * Pulls records from a raw log through a private data manager and has a text log writer,
 * registered as its viewer, put out the lines. setInputFile comes before setOutputFile, which
 * needs the input's path and block layout; convert needs both. The loop in convert ends on a stop
 * request, the end of the input or a read error, after which the writer is flushed and closed
 * before the status goes out.
 */
#include "core/RawToHighLogConverter.h"

#include "base/Logger.h"
#include "base/ObserverBase.h"
#include "core/RTDataInputRawLog.h"
#include "core/RTDataLogWriter.h"
#include "core/RTDataMgrFacade.h"
#include "core/RawLogHelper.h"
#include "description/MTConfigData.h"

#include <wx/filename.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>

namespace {

// Progress reaches the window a few times per second, not per record.
constexpr std::chrono::milliseconds PROGRESS_INTERVAL(200);

wxString readerError(int code)
{
    switch (code) {
    case -10:
        return "it is not a raw log (no valid \"BlockSize\" in its header)";
    case -11:
        return "it is not a raw log (no valid \"DataLength\" in its header)";
    default:
        return "it cannot be read or is shorter than a raw log header";
    }
}

bool sameFile(const wxString& a, const wxString& b)
{
    // Device and inode see through links and other spellings of a path; an output that does not
    // exist yet fails stat and so counts as different.
    struct stat sa;
    struct stat sb;
    return ::stat(a.fn_str(), &sa) == 0 && ::stat(b.fn_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

RawToHighLogConverter::RawToHighLogConverter(MTConfigData* description)
    : m_rtDataMgr(std::make_unique<RTDataMgrFacade>()), m_description(description)
{
}

RawToHighLogConverter::~RawToHighLogConverter()
{
    // The thread uses the writer and the manager, so it has to be joined before either goes.
    stop();
    closeOutput();
}

bool RawToHighLogConverter::setInputFile(const wxString& path)
{
    m_error.clear();
    auto* input = new RTDataInputRawLog(m_description);
    input->setFileName(path);
    m_inputError = input->ParseHeader();
    if (m_inputError < 0) {
        delete input;
        m_error = wxString::Format("Cannot convert %s: %s.", path, readerError(m_inputError));
        return false;
    }
    // From here the manager owns the input, and m_input only borrows it.
    m_rtDataMgr->setRawLogInput(input);
    m_input = input;
    m_inputPath = path;
    return true;
}

bool RawToHighLogConverter::setOutputFile(const wxString& path)
{
    m_error.clear();
    if (m_input == nullptr) {
        m_error = "No raw log to convert.";
        return false;
    }
    // Opening the text log empties it: it must not be the raw log itself.
    if (sameFile(path, m_inputPath)) {
        m_error = wxString::Format("Cannot convert %s: the text log would overwrite the raw log.",
                                   m_inputPath);
        return false;
    }
    // The former writer goes before the new one is tried; if that fails, convert returns
    // NOT_READY.
    closeOutput();
    auto writer = std::make_unique<RTDataLogWriter>(m_description->getDatalogEntries());
    if (!writer->set(path, RTDataLogWriter::WRITE)) {
        m_error = wxString::Format("Cannot create the text log %s.", path);
        return false;
    }
    writer->setFlushEachLine(false);
    writer->setRecordsPerBlock(m_input->getRecordsPerBlock());
    m_rtDataMgr->addViewer(writer.get());
    writer->setRTDataMgr(m_rtDataMgr.get());
    m_rtDataMgr->setDirty();
    m_writer = std::move(writer);
    return true;
}

void RawToHighLogConverter::closeOutput()
{
    if (m_writer != nullptr) {
        // Taken off the manager while it still exists, so no update reaches a destroyed writer.
        m_rtDataMgr->removeViewer(m_writer.get());
        m_writer.reset();
    }
}

void RawToHighLogConverter::reportProgress()
{
    if (m_observer == nullptr) {
        return;
    }
    long total = m_input->getLength();
    long position = m_input->getPosition();
    // The observer counts in int: a file above 2 GB reports in coarser steps.
    while (total > INT_MAX) {
        // Halving both keeps the ratio: 3,000,000,000 of 5,000,000,000 becomes 750,000,000 of
        // 1,250,000,000 after two rounds.
        total >>= 1;
        position >>= 1;
    }
    m_observer->notify(static_cast<int>(total), static_cast<int>(position));
}

int RawToHighLogConverter::convert()
{
    if (m_input == nullptr || m_writer == nullptr) {
        return NOT_READY;
    }
    using Clock = std::chrono::steady_clock;
    reportProgress();
    Clock::time_point reported = Clock::now();
    int status;
    for (;;) {
        // Asked before each read, so a stop falls between records and a record already read still
        // reaches the writer.
        if (!waitEnable()) {
            status = STOPPED;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now - reported >= PROGRESS_INTERVAL) {
            reportProgress();
            reported = now;
        }
        const int rc = m_rtDataMgr->readNext();
        if (rc != 0) {
            // The reader's end of file: clean only after whole blocks.
            const long rest = (m_input->getPosition() - RawLogHelper::HEADER_SIZE) %
                              m_input->getReader().getBlockSize();
            // Position 2148 with 512-byte blocks leaves (2148 - 512) % 512 = 100 bytes, so
            // TRUNCATED; a code other than -2 is no end of file and gives NOT_READY.
            status = rc != -2 ? NOT_READY : rest == 0 ? DONE : TRUNCATED;
            if (status == TRUNCATED) {
                m_writer->writeComment(wxString::Format(
                    "partial: the raw log ends inside a data block; the %ld bytes after its last "
                    "complete block are not converted",
                    rest));
            }
            break;
        }
        m_rtDataMgr->updateViewers();
        ++m_lines;
    }
    reportProgress();
    if (status == STOPPED) {
        m_writer->writeComment("partial: the conversion was stopped before the end of the raw log");
    }
    // Lines are not flushed one by one, so a full disk may show only here; the failure replaces
    // even DONE.
    if (!m_writer->flush()) {
        Logger::log(Logger::ERROR, "RawToHighLogConverter::convert() cannot write %s",
                    m_writer->getFileName());
        status = WRITE_FAILED;
    }
    Logger::log(Logger::MESSAGE, "RawToHighLogConverter::convert() END %s: %ld lines, status %d",
                m_writer->getFileName(), m_lines.load(), status);
    // Leaves no writer, so a second call returns NOT_READY until an output is set again.
    closeOutput();
    return status;
}

void RawToHighLogConverter::Entry()
{
    sendStatus(convert());
}

wxString RawToHighLogConverter::outputPath(const wxString& inputPath, const wxString& directory,
                                           const wxString& extension)
{
    const wxFileName input(inputPath);
    wxString dir = directory.empty() ? input.GetPath() : directory;
    // Trailing separators go, but a lone root stays: "/out//" becomes "/out", while "/" is kept.
    while (dir.length() > 1 && wxFileName::IsPathSeparator(dir.Last())) {
        dir.RemoveLast();
    }
    // An empty directory stays empty, so a bare input name gives a path relative to the working
    // directory.
    if (!dir.empty() && !wxFileName::IsPathSeparator(dir.Last())) {
        dir += wxFileName::GetPathSeparator();
    }
    wxString path = dir + input.GetName();
    if (!extension.empty()) {
        path += "." + extension;
    }
    return path;
}
