/*
 * Looks up numbers in text tables that are read from the config folder on first use. evaluate pops
 * the name and the key, asks TableCache, and on a miss has loadTable read the file, reduce it to
 * its value lines and enter the result. The lookup and the load happen under one hold of the
 * cache's mutex, because loadTable takes no lock itself. A key is a position among the value
 * lines, not a number written in the file.
 */
#include "expr/ExpressionFvTable.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "expr/CNumber.h"
#include "expr/ParserBase.h"
#include "expr/RPNStack.h"
#include "expr/TableCache.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The value of one line, or false when the line is no value line.
bool lineValue(const wxString& line, double* value)
{
    // This test must precede the split: splitLine drops ';', so "; 1 2 3 4" would pass as a line
    // of four tokens.
    const size_t first = line.find_first_not_of(" \t");
    if (first != wxString::npos && line[first] == ';') {
        return false; // comment
    }
    const wxArrayString tokens = ExpressionFvTable::splitLine(line);
    // Exactly four tokens make a value line and the second is the value: "10 1.5 a b" gives 1.5,
    // and as the first such line it answers key 0.
    if (tokens.size() != 4) {
        return false;
    }
    // The text was widened from ISO-8859-1, so this restores the file's own bytes.
    const std::string number = tokens[1].ToStdString(wxConvISO8859_1);
    *value = CNumber::parsePrefix(number.data(), number.data() + number.size());
    return true;
}

} // namespace

bool ExpressionFvTable::isPlainFileName(const wxString& name)
{
    // Only the exact name ".." is refused; without a separator, dots inside a longer name cannot
    // leave the folder.
    if (name == "..") {
        return false;
    }
    for (const wxUniChar c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == 0) {
            return false;
        }
    }
    return true;
}

wxArrayString ExpressionFvTable::splitLine(const wxString& line)
{
    wxArrayString tokens;
    wxString token;
    for (const wxUniChar c : line) {
        if (c == ' ' || c == '\t' || c == ';') {
            // Runs of separators add no empty tokens: "a ;b" gives "a" and "b".
            if (!token.empty()) {
                tokens.Add(token);
                token.clear();
            }
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        tokens.Add(token);
    }
    return tokens;
}

bool ExpressionFvTable::loadTable(const wxString& name)
{
    const wxString dir = DirHelper::getDir(DIR_CONFIG, true);
    // With an empty folder, dir + name would be looked up in the working directory.
    if (dir.empty() || !isPlainFileName(name)) {
        return false;
    }
    std::string bytes;
    if (!ParserBase::readFile(dir + name, bytes)) {
        return false;
    }
    // A readable file without value lines is entered as an empty table, for which each key is
    // invalid.
    TableCache::insert(name, parseValues(bytes));
    return true;
}

ArrayOfDouble ExpressionFvTable::parseValues(const std::string& bytes)
{
    std::vector<std::pair<size_t, size_t>> lines;
    ParserBase::splitLines(bytes, lines);
    ArrayOfDouble values;
    for (const auto& l : lines) {
        double value = 0.0;
        if (lineValue(wxString(bytes.data() + l.first, wxConvISO8859_1, l.second), &value)) {
            values.push_back(value);
        }
    }
    values.shrink_to_fit();
    return values;
}

double ExpressionFvTable::valueAt(const ArrayOfDouble& values, int32_t key)
{
    if (key < 0 || static_cast<size_t>(key) >= values.size()) {
        Logger::logText(Logger::ERROR, "invalid key!");
        return -1.0;
    }
    return values[static_cast<size_t>(key)];
}

// Looks in the cache without loading, so a table that was not loaded before gives -1.
double ExpressionFvTable::getTableValue(const wxString& name, int32_t key)
{
    const ArrayOfDouble* values = nullptr;
    {
        std::lock_guard<std::mutex> lock(TableCache::mutex());
        values = TableCache::find(name);
    }
    if (values == nullptr) {
        Logger::logText(Logger::ERROR, "table not found!");
        return -1.0;
    }
    return valueAt(*values, key);
}

void ExpressionFvTable::evaluate(RPNStack& stack)
{
    // The name is the last argument, so it is on top of the stack.
    const RPNStackItem nameItem = stack.pop();
    const RPNStackItem keyItem = stack.pop();
    // Operands of the wrong kind leave this 0, which is still pushed, unlike the operators, which
    // then push nothing.
    double result = 0.0;
    if (nameItem.isString() && keyItem.isNumber()) {
        const wxString& name = nameItem.text();
        const ArrayOfDouble* values = nullptr;
        {
            // Held through the read, so a file is read and entered once.
            std::lock_guard<std::mutex> lock(TableCache::mutex());
            values = TableCache::find(name);
            // A failed load enters nothing, so the next evaluation tries the file again.
            if (values == nullptr && loadTable(name)) {
                values = TableCache::find(name);
            }
        }
        if (values != nullptr) {
            // Saturated: a key beyond int32 is outside every table.
            result = valueAt(*values, Math::toInt32(keyItem.m_number));
        } else if (!isPlainFileName(name)) {
            // loadTable refused it; only a miss pays for this check.
            Logger::log(Logger::ERROR,
                        "ExpressionFvTable::evaluate() refused table file \"%s\": only files "
                        "in the config folder can be read",
                        name);
            result = -1.0;
        } else {
            Logger::logText(Logger::ERROR, "file read error!");
            result = -1.0;
        }
    }
    stack.pushNumber(result);
}
