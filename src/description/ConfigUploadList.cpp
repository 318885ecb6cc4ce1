/*
 * Turns the model's keys and values into the text commands of an upload, and the fixed tables into
 * a byte stream. build walks the keys in order, hands each to the scalar or the cell builder, and
 * frames the commands with one opening and two closing ones. A key without a header position gives
 * neither command nor error, while a refused one goes on the error list. writeTableBytes works
 * apart from this, on the cell texts that the table descriptions gathered.
 */
#include "description/ConfigUploadList.h"

#include "base/AtomicFile.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "description/FirmwareConfig.h"
#include "description/ParserUtil.h"

#include <string>

namespace {

// Up to maxDigits hex digits and nothing else. Digits are ASCII only:
// the shared digit reader judges a character by its low byte, which would
// take U+0131 for "1".
bool readHex(const wxString& text, size_t maxDigits, unsigned int& value)
{
    // The longest limit used here is 8 digits, which just fills 32 bits, so the sum below cannot
    // overflow.
    if (text.empty() || text.length() > maxDigits) {
        return false;
    }
    value = 0;
    for (const wxUniChar c : text) {
        // 255 marks a character that is no digit; no hex digit has that value.
        const unsigned char d = c.IsAscii() ? Math::hexDigitValue(c) : 255;
        if (d == 255) {
            return false;
        }
        value = value * 16 + d;
    }
    return true;
}

// One or two hex digits, as two upper-case digits: the only value form a
// command may carry, since the unit finds a value's end by its length;
// false, with the reason, for any other text.
bool normaliseByte(const wxString& text, wxString& out, wxString& reason)
{
    // "5" becomes "05", while an empty text or "100" is refused.
    unsigned int byte = 0;
    if (!readHex(text, 2, byte)) {
        reason = "the value is not one byte in hex";
        return false;
    }
    out = ConfigKeyValues::byteText(byte);
    return true;
}

void appendUtf8(std::string& out, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    out.append(utf8.data(), utf8.length());
}

wxString logsFile(const wxString& name)
{
    const wxString dir = DirHelper::getDir(DIR_LOGS, true);
    // An empty result means there is no log directory; callers test for it before they write.
    return dir.empty() ? wxString() : dir + name;
}

} // namespace

// The row counts 16 cells whatever the table's real row length: row 3, column A gives 3 * 16 + 10
// = 58. Nothing is checked against a table here.
int ConfigUploadList::cellIndex(const wxString& key)
{
    wxString row;
    wxString column;
    ParserUtil::splitCellKey(key, row, column);
    return static_cast<int>(Math::hexToInt(row) * 16 + Math::hexToInt(column));
}

ConfigUploadList::CommandResult ConfigUploadList::buildScalarCommand(const wxString& key,
                                                                     const wxString& value,
                                                                     wxString& command,
                                                                     wxString& reason) const
{
    // Cleared first, so that every return but the last leaves an empty command, which build and
    // scalarCommand take as nothing to send.
    command.clear();
    const int position = m_config.headerPosition(key);
    if (position < 0) {
        // No reason is set, since build reports only refused keys.
        return NOT_IN_HEADER;
    }
    // The unit reads exactly two digits of position, as of value.
    if (position > 0xFF) {
        reason = "its position in global.h is above FF";
        return REFUSED;
    }
    wxString byte;
    if (!normaliseByte(value, byte, reason)) {
        return REFUSED;
    }
    // Position 18 with value "5" gives "g12c05".
    command = wxS("g") + ConfigKeyValues::byteText(static_cast<unsigned int>(position)) + wxS("c") + byte;
    return COMMAND;
}

// Checks the table, then the cell's place, then the value, and gives the reason for the first that
// fails. Row 3, column A with value "5" gives "mmttg3A", the table's name and "05".
ConfigUploadList::CommandResult ConfigUploadList::buildCellCommand(const wxString& key,
                                                                   const wxString& value,
                                                                   wxString& command,
                                                                   wxString& reason) const
{
    command.clear();
    const wxString name = FirmwareConfig::keyName(key);
    const ConfigTableDesc* desc = m_config.getTable(name);
    if (!desc) {
        Logger::logText(Logger::MESSAGE, "Invalid table name: " + name);
        reason = "no such table";
        return REFUSED;
    }
    wxString rowText;
    wxString columnText;
    ParserUtil::splitCellKey(key, rowText, columnText);
    unsigned int row = 0;
    unsigned int column = 0;
    // The order matters: row and column are compared with the table's shape only once both have
    // been read as numbers.
    if (!readHex(rowText, 8, row) || !readHex(columnText, 8, column) || row >= desc->getRows() ||
        column >= desc->getRowLength()) {
        reason = "the cell lies outside its table";
        return REFUSED;
    }
    wxString byte;
    if (!normaliseByte(value, byte, reason)) {
        return REFUSED;
    }
    // The unit addresses every table with a row stride of 16.
    command = wxS("mmttg") + ConfigKeyValues::byteText(row * 16 + column) + name + byte;
    return COMMAND;
}

// Result and reason are dropped, so a caller sees an empty text both for a key without a position
// and for a refused value.
wxString ConfigUploadList::scalarCommand(const wxString& key, const wxString& value) const
{
    wxString command;
    wxString reason;
    buildScalarCommand(key, value, command, reason);
    return command;
}

wxString ConfigUploadList::tableCellCommand(const wxString& key, const wxString& value) const
{
    wxString command;
    wxString reason;
    buildCellCommand(key, value, command, reason);
    return command;
}

void ConfigUploadList::build(const wxString& caller, bool dump)
{
    // Both lists start afresh, so build can be called again after values change.
    m_commands.clear();
    m_errors.clear();
    m_commands.Add(wxS("Manmtt"));

    std::string dumpText;
    m_config.m_keyValues.forEach([&](const wxString& key, const wxString& value, bool cell) {
        wxString command;
        wxString reason;
        const CommandResult result = cell ? buildCellCommand(key, value, command, reason)
                                          : buildScalarCommand(key, value, command, reason);
        // One bad key does not stop the build: it is listed and logged, and the rest still go in.
        // The command list alone does not show the gap; m_errors does.
        if (result == REFUSED) {
            m_errors.Add(key);
            Logger::log(Logger::ERROR, caller + "() %s=%s left out of the upload: %s", key, value,
                        reason);
        }
        if (dump) {
            // Keys without a command are dumped too, with nothing between the parentheses.
            appendUtf8(dumpText, key + wxS("=") + value + wxS(" (") + command + wxS(")\n"));
        }
        if (!command.empty()) {
            m_commands.Add(command);
        }
    });
    // The closing commands are added even when keys were refused.
    m_commands.Add(wxS("mcs"));
    m_commands.Add(wxS("bye"));

    if (dump) {
        // A failed dump is only logged; the command list stands.
        const wxString path = logsFile("key-value.txt");
        if (path.empty() || !AtomicFile::write(path, dumpText)) {
            Logger::log(Logger::ERROR, caller + "() cannot write the key dump \"%s\"", path);
        }
    }
}

// Each cell gives three bytes: page letter, address and value. The result is false only when the
// file cannot be written, and m_tableBytes stays filled even then.
bool ConfigUploadList::writeTableBytes()
{
    m_tableBytes.clear();
    for (const auto& t : m_config.m_tables) {
        const ConfigTableDesc& desc = t.second;
        if (desc.getPageLetter() == 0) {
            Logger::logText(Logger::MESSAGE, "Writecommand not found for key: " + t.first);
            // A table without a page letter is left out, and this does not count as a failure.
            continue;
        }
        const wxArrayString& values = desc.getValues();
        for (size_t i = 0; i < values.size(); ++i) {
            m_tableBytes.push_back(static_cast<unsigned char>(desc.getPageLetter()));
            // i runs on through all the gathered rows without starting again at each one: with
            // offset 32, the fifth cell has i = 4 and address 36. Only the low byte is kept.
            m_tableBytes.push_back(static_cast<unsigned char>(desc.getOffset() + i));
            m_tableBytes.push_back(static_cast<unsigned char>(Math::hexToInt(values[i], 2)));
        }
    }
    // Closes the stream, even when no table gave any cells.
    m_tableBytes.push_back('B');
    const wxString path = logsFile("table.bin");
    if (path.empty() || !AtomicFile::write(path, std::string(m_tableBytes.begin(), m_tableBytes.end()))) {
        Logger::log(Logger::ERROR, "FirmwareConfig::writeTableBytes() cannot write \"%s\"", path);
        return false;
    }
    return true;
}
