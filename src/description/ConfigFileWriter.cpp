/*
 * Puts configuration values back on disk in two ways: save builds one file from the loaded keys,
 * while writeSymbols changes single values inside the files they came from. The latter works in
 * two passes: each value is first made a byte and bound to its line through m_keyValues and
 * m_keySources, then each file is read, edited and written once. Recorded line numbers are hints,
 * checked against the file's present text and corrected after use. Values fail one by one, but a
 * file that cannot be read or written fails all the values that depended on it.
 */
#include "description/ConfigFileWriter.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "description/ConfigFileText.h"
#include "description/FirmwareConfig.h"
#include "description/ParserUtil.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A row key keeps the blanks it was read with; a scalar key does not: the
// key and "=" at the line's start, or after its leading white space.
bool startsWithKey(std::wstring_view line, const wxString& key)
{
    const std::wstring_view k(key.wc_str(), key.length());
    const auto keyAt = [&](size_t at) {
        // at never exceeds the line's length, so the subtraction cannot wrap; the strict
        // comparison leaves room for the "=" read next.
        return line.size() - at > k.size() && line[at + k.size()] == L'=' &&
               line.compare(at, k.size(), k) == 0;
    };
    if (keyAt(0)) {
        return true;
    }
    const size_t space = ParserUtil::leadingSpace(line.data(), line.size());
    return space > 0 && keyAt(space);
}

// The view borrows the text's own storage: take a new one after an edit.
std::wstring_view lineOf(const ConfigFileText& text, size_t index)
{
    size_t length = 0;
    const wchar_t* const line = text.line(index, length);
    return {line, length};
}

// The recorded line when it still holds the key, else the key's last line
// in the file (the one whose value loading keeps), else -1.
int locateLine(const ConfigFileText& text, const wxString& key, int recorded)
{
    // The file may have changed since it was loaded, even become shorter, so the range is tested
    // before the line is looked at.
    if (recorded >= 0 && static_cast<size_t>(recorded) < text.size() &&
        startsWithKey(lineOf(text, static_cast<size_t>(recorded)), key)) {
        return recorded;
    }
    // Counts down to 0 without the unsigned index passing below it; an empty file skips the loop
    // and gives -1.
    for (size_t i = text.size(); i-- > 0;) {
        if (startsWithKey(lineOf(text, i), key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Replaces the cell at position in a row line "key=c0 c1 ..."; cells are
// separated by blanks, as the line was read.
bool replaceCell(wxString& line, size_t position, const wxString& text)
{
    // With position 1 and text "7", "row=10  20 30" becomes "row=10  7 30": a run of blanks counts
    // as one separator, and the spacing around the cell stays. A tab is no separator here but part
    // of a cell.
    size_t i = line.find('=');
    if (i == wxString::npos) {
        return false;
    }
    ++i;
    size_t cell = 0;
    const size_t n = line.length();
    while (i < n) {
        while (i < n && line[i] == ' ') {
            ++i;
        }
        if (i == n) {
            break;
        }
        size_t end = i;
        while (end < n && line[end] != ' ') {
            ++end;
        }
        if (cell == position) {
            line.replace(i, end - i, text);
            return true;
        }
        ++cell;
        i = end;
    }
    // The row has too few cells; the line is unchanged.
    return false;
}

} // namespace

// The whole content is gathered before anything is written, in the order of m_configKeys. A key
// without a value is logged and left out, and does not make the result false.
bool ConfigFileWriter::save(const wxString& fileName) const
{
    std::string bytes;
    for (const wxString& key : m_config.m_configKeys) {
        const auto it = m_config.m_configHash.find(key);
        if (it == m_config.m_configHash.end()) {
            Logger::log(Logger::WARNING, "FirmwareConfig::save() key %s has no value, not saved",
                        key);
            continue;
        }
        const wxString line = key + "=" + it->second + "\r\n";
        const wxScopedCharBuffer utf8 = line.utf8_str();
        bytes.append(utf8.data(), utf8.length());
    }
    if (!AtomicFile::write(fileName, bytes)) {
        Logger::log(Logger::ERROR, "FirmwareConfig::save() cannot write \"%s\"", fileName);
        return false;
    }
    return true;
}

bool ConfigFileWriter::isWritable(const wxString& key, bool table) const
{
    if (table) {
        // A cell has no line of its own: its row's key must be the one with a recorded source.
        const wxString* rowKey = m_config.m_keyValues.origin(key);
        return rowKey != nullptr && m_config.m_keySources.count(*rowKey) > 0;
    }
    return !FirmwareConfig::isTableKey(key) && m_config.m_keySources.count(key) > 0;
}

bool ConfigFileWriter::writeSymbols(const ValueHash& values, bool table, wxArrayString* failed,
                                    FileFaults* fileFaults)
{
    // One value bound for a line.
    struct Pending
    {
        wxString key;
        wxString lineKey; // the key the line starts with: the key, or a cell's row key
        bool isCell;
        size_t cell; // the cell's column in its row line
        wxString text;
        KeySource* source;
    };
    // Grouped by file, so that several values for one file cost a single read and a single write.
    std::map<wxString, std::vector<Pending>> byFile;
    bool allWritten = true;
    // Both lists are optional: a null pointer still leaves the false result.
    const auto fail = [&allWritten, failed](const wxString& key) {
        allWritten = false;
        if (failed != nullptr) {
            failed->Add(key);
        }
    };
    // For faults of the file as a whole; a key that fails for a reason of its own gets no entry in
    // fileFaults.
    const auto fileFault = [&fail, fileFaults](const wxString& key, const wxString& why) {
        fail(key);
        if (fileFaults != nullptr) {
            (*fileFaults)[key] = why;
        }
    };

    for (const auto& kv : values) {
        const wxString& key = kv.first;
        // Must come before the conversion, as NaN has no integer to become.
        if (std::isnan(kv.second)) {
            Logger::log(Logger::WARNING,
                        "FirmwareConfig::writeSymbols() symbol: %s has no number, not written", key);
            fail(key);
            continue;
        }
        // Out of range values are held at the limits: 300 is written as 255, -5 as 0.
        const auto byte = static_cast<unsigned int>(std::clamp(Math::toInt32(kv.second), 0, 255));
        Pending p{key, key, table, 0, ConfigKeyValues::byteText(byte), nullptr};
        const wxString* rowKey = nullptr;
        if (table) {
            // Yields the row's key and, through p.cell, the column. The line is then looked up by
            // the row's key instead of the cell's.
            rowKey = m_config.m_keyValues.origin(key, &p.cell);
            if (rowKey != nullptr) {
                p.lineKey = *rowKey;
            }
        } else if (FirmwareConfig::isTableKey(key)) {
            // A row line must never collapse to a single value.
            Logger::log(Logger::WARNING,
                        "FirmwareConfig::writeSymbols() symbol: %s is a table key, not written",
                        key);
            fail(key);
            continue;
        }
        const auto source = m_config.m_keySources.find(p.lineKey);
        // A cell without a row still carries its own key in lineKey, which might match some
        // source; hence the separate test of rowKey.
        if ((table && rowKey == nullptr) || source == m_config.m_keySources.end()) {
            Logger::log(Logger::MESSAGE, "FirmwareConfig::writeSymbols() symbol: %s NOT FOUND",
                        key);
            fail(key);
            continue;
        }
        // Kept as a pointer so that the second pass can correct the recorded line; nothing in
        // between adds or removes a source.
        p.source = &source->second;
        byFile[source->second.file()].push_back(p);
    }

    for (auto& group : byFile) {
        const wxString& file = group.first;
        ConfigFileText text;
        const ConfigFileText::ReadResult read = text.read(file);
        if (read != ConfigFileText::READ_OK) {
            // Taken first, since the formatting and logging below may change errno.
            const int error = errno;
            const wxString why = wxString::Format(
                "%s cannot be read: %s", wxFileName(file).GetFullName(),
                read == ConfigFileText::TOO_LARGE ? wxString("it is far too large for a tuning file")
                                                  : wxSysErrorMsgStr(static_cast<unsigned long>(error)));
            Logger::log(Logger::MESSAGE, "FirmwareConfig::writeSymbols() cannot open file: %s (%s)",
                        file, why);
            for (const Pending& p : group.second) {
                fileFault(p.key, why);
            }
            continue;
        }
        // The keys this file's rewrite carries.
        wxArrayString carried;
        for (const Pending& p : group.second) {
            // Looks at the text as edited so far: two cells of one row find the same line, and the
            // second change builds on the first.
            const int at = locateLine(text, p.lineKey, p.source->line);
            if (at < 0) {
                Logger::log(Logger::WARNING,
                            "FirmwareConfig::writeSymbols() symbol: %s has no line in %s any more, "
                            "not written",
                            p.key, file);
                fail(p.key);
                continue;
            }
            // A single value has everything after the "=" replaced, whereas a row changes in one
            // cell only. The line end is held apart by ConfigFileText and is not touched.
            if (!p.isCell) {
                // The indent stays: without it a key such as "#x" would
                // turn its line into a comment.
                wxString& line = text.edit(static_cast<size_t>(at));
                line = line.Left(ParserUtil::leadingSpace(line)) + p.key + "=" + p.text;
            } else if (!replaceCell(text.edit(static_cast<size_t>(at)), p.cell, p.text)) {
                Logger::log(Logger::WARNING,
                            "FirmwareConfig::writeSymbols() symbol: %s has no cell in line %d of "
                            "%s, not written",
                            p.key, at + 1, file);
                fail(p.key);
                continue;
            }
            // Edits neither add nor remove lines, so this place is right for the file whether or
            // not the write below succeeds.
            p.source->line = at;
            carried.Add(p.key);
        }
        // With nothing carried the file is left alone. If the write fails, only the carried keys
        // are reported here, as the others have been already.
        if (!carried.empty() && !text.write(file)) {
            const int error = errno;
            const wxString why = wxString::Format("%s cannot be written: %s", wxFileName(file).GetFullName(),
                                                  wxSysErrorMsgStr(static_cast<unsigned long>(error)));
            Logger::log(Logger::ERROR, "FirmwareConfig::writeSymbols() cannot write file: %s (%s)",
                        file, why);
            for (const wxString& key : carried) {
                fileFault(key, why);
            }
        }
    }
    // Also true when values was empty.
    return allWritten;
}
