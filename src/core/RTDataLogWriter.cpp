/*
 * Writes decoded values as tab-separated text, one line per refresh. set opens a file and writes
 * the column names; addRequests enters the columns in the value map so that they are asked for.
 * Each refresh binds pointers into that map, updates the capture line and elapsed time there, and
 * then formats the columns, which may include these two. Write errors do not stop the writer: they
 * are remembered in m_writeFailed and reported by flush.
 */
#include "core/RTDataLogWriter.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "core/RTDataMgrBase.h"
#include "description/DatalogEntry.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

const wxString TIME = "time";
const wxString SECONDS = "secl";
const wxString CAPTURED_INDEX = "capturedIdx";
const wxString CAPTURE_LINE = "gpsCaptureLine";

std::string utf8(const wxString& text)
{
    const wxScopedCharBuffer b = text.utf8_str();
    return std::string(b.data(), b.length());
}

} // namespace

RTDataLogWriter::RTDataLogWriter(const MTConfigData::DatalogList& columns)
{
    // Formats come checked from the description: one integer conversion
    // for "int" columns, one real conversion for the others.
    for (const DatalogEntry* e : columns) {
        m_columns.push_back({e->getName(), e->getType() == "int", utf8(e->getFormat())});
    }
}

RTDataLogWriter::~RTDataLogWriter()
{
    // Unregistering comes first, so that the manager keeps no pointer to a destroyed viewer.
    if (m_rtDataMgr != nullptr && isRegistered()) {
        m_rtDataMgr->removeViewer(this);
    }
    close();
}

void RTDataLogWriter::close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

// Opens the new file before closing the old one, so a path that cannot be opened returns false and
// leaves the current log running. Both modes write the header lines, so an appended file gets a
// further header at this point. A failed header write still returns true and shows up in flush.
bool RTDataLogWriter::set(const wxString& path, Mode mode)
{
    Logger::logText(Logger::MESSAGE, "RTDataLogWriter::set()");
    const int flags = O_WRONLY | O_CREAT | (mode == APPEND ? O_APPEND : O_TRUNC) | O_CLOEXEC;
    const int fd = ::open(path.fn_str(), flags, 0666);
    if (fd < 0) {
        return false;
    }
    std::FILE* file = ::fdopen(fd, mode == APPEND ? "a" : "w");
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    close();
    m_file = file;
    m_fileName = path;
    m_writeFailed = false;
    std::string header = "#orVEX\n";
    for (const Column& c : m_columns) {
        header += utf8(c.name);
        header += '\t';
    }
    header += '\n';
    if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size() ||
        std::fflush(m_file) != 0) {
        m_writeFailed = true;
    }
    return true;
}

// Adds missing columns with 0.0 and leaves values already in the map alone.
void RTDataLogWriter::addRequests(RTDataValueMap& values)
{
    // The map is being rebuilt: the places found in it before are gone.
    m_slotsMap = nullptr;
    for (const Column& c : m_columns) {
        if (values.find(c.name) == values.end()) {
            values[c.name] = 0.0;
        }
    }
}

void RTDataLogWriter::refresh(RTDataValueMap& values)
{
    // Binding must precede the next two calls, which go through the bound pointers. Both run even
    // without an open file, so the line counters and the clock keep advancing.
    bindSlots(values);
    captureIdx();
    ecuElapsedTime();
    if (m_file == nullptr) {
        return;
    }
    m_line.clear();
    char text[128];
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        const double* value = m_columnSlots[i];
        // A column that was absent at binding may have been added since; if it is still missing,
        // the line gets "---" to keep the columns aligned.
        if (value == nullptr) {
            const auto it = values.find(c.name);
            value = it == values.end() ? nullptr : &it->second;
        }
        if (value == nullptr) {
            m_line += "---";
        } else {
            int n;
            if (c.isInt) {
                // Truncated toward zero; out of range saturates.
                n = std::snprintf(text, sizeof text, c.format.c_str(), Math::toInt32(*value));
            } else {
                n = std::snprintf(text, sizeof text, c.format.c_str(), *value);
            }
            if (n > 0) {
                // snprintf returns the length the full text would have had. For 200 characters
                // only the 127 that fit in the buffer are appended.
                m_line.append(text, std::min<size_t>(static_cast<size_t>(n), sizeof text - 1));
            }
        }
        m_line += '\t';
    }
    m_line += '\n';
    // Each line reaches the file whole as it is written.
    if (std::fwrite(m_line.data(), 1, m_line.size(), m_file) != m_line.size() ||
        (m_flushEachLine && std::fflush(m_file) != 0)) {
        m_writeFailed = true;
    }
}

void RTDataLogWriter::writeComment(const wxString& text)
{
    if (m_file == nullptr) {
        return;
    }
    const std::string line = "#" + utf8(text) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() ||
        std::fflush(m_file) != 0) {
        m_writeFailed = true;
    }
}

bool RTDataLogWriter::flush()
{
    if (m_file != nullptr && std::fflush(m_file) != 0) {
        m_writeFailed = true;
    }
    return m_file != nullptr && !m_writeFailed;
}

void RTDataLogWriter::bindSlots(RTDataValueMap& values)
{
    // The map keeps its entries in place until its manager rebuilds it
    // (addRequests, or a new generation after a change of input), so the
    // names are looked up once per request set, not per line.
    if (m_rtDataMgr != nullptr && m_slotsMap == &values &&
        m_slotsGeneration == m_rtDataMgr->getRequestGeneration()) {
        return;
    }
    m_slotsMap = m_rtDataMgr != nullptr ? &values : nullptr;
    m_slotsGeneration = m_rtDataMgr != nullptr ? m_rtDataMgr->getRequestGeneration() : 0;
    // Inserted with 0.0 when absent.
    m_capturedIdx = &values[CAPTURED_INDEX];
    m_captureLineValue = &values[CAPTURE_LINE];
    m_seconds = &values[SECONDS];
    m_time = &values[TIME];
    // A column absent now is looked up on every line.
    m_columnSlots.assign(m_columns.size(), nullptr);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const auto it = values.find(m_columns[i].name);
        if (it != values.end()) {
            m_columnSlots[i] = &it->second;
        }
    }
}

// Counts down from the captured index across the lines that repeat it. With 4 records per block,
// five lines holding 10 give 10, 9, 8, 7 and 10 again, because the fourth repeat is taken as a new
// block with the same index. The value 255 carries no index of its own and just continues the
// countdown.
void RTDataLogWriter::captureIdx()
{
    const int v = Math::toInt32(*m_capturedIdx);
    if (v == 255) {
        --m_captureLine;
    } else if (v == m_prevCaptureIdx) {
        if (m_repeatCount >= m_recordsPerBlock - 1) {
            m_repeatCount = 0;
            m_captureLine = v;
        } else {
            --m_captureLine;
            ++m_repeatCount;
        }
    } else {
        m_repeatCount = 0;
        m_captureLine = v;
    }
    *m_captureLineValue = m_captureLine;
    m_prevCaptureIdx = v;
}

// Estimates time between the ECU's whole seconds by adding m_interval per line and correcting it
// whenever the seconds value changes. Any change counts as one tick, including a counter wrapping
// to 0.
void RTDataLogWriter::ecuElapsedTime()
{
    const double seconds = *m_seconds;
    if (m_lineCount == 0) {
        m_prevSeconds = seconds;
        m_baseTime = 0;
        m_lastTickLine = 0;
        m_lineCount = 1;
        // The first line starts the clock.
        *m_time = 0.0;
        return;
    }
    m_currSeconds = seconds;
    if (m_currSeconds != m_prevSeconds) {
        if (m_tickCount == 0) {
            m_firstTickLine = m_lineCount;
        }
        // The first two ticks only set reference points, as the lines before the first one cover a
        // partial second.
        if (m_tickCount > 1) {
            m_baseTime = m_firstTickLine * m_interval + m_tickCount;
            // Never zero, because m_lineCount grows on every line after a tick.
            const double linesPerSecond = m_lineCount - m_lastTickLine;
            m_interval = (m_interval + 1.0 / linesPerSecond) / 2;
            Logger::log(Logger::MESSAGE, "m_currMilliSec: %f, samplePerSec:%f", m_currMilliSec,
                        linesPerSecond);
            Logger::log(Logger::MESSAGE, "ecuElapsedTime: %f, interval: %f", m_baseTime, m_interval);
        }
        m_prevSeconds = m_currSeconds;
        m_lastTickLine = m_lineCount;
        ++m_tickCount;
    }
    m_currMilliSec = m_baseTime + m_interval;
    *m_time = m_currMilliSec;
    m_baseTime = m_currMilliSec;
    ++m_lineCount;
}
