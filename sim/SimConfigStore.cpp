/*
 * Holds a unit's configuration as named bytes and fixed tables, and turns it from files into dump
 * lines. load takes the member names and their order from global.h, and then config.txt and
 * tables.txt fill in values by name and by table row. m_names and m_bytes run in parallel: an
 * index into one is the same position in the other. Table cells lie row by row with the table's
 * own column count, while setCell takes an index with a fixed stride of 16, so the two differ for
 * tables narrower than that.
 */
#include "SimConfigStore.h"

#include "base/Math.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    // Binary mode leaves line ends untouched on every platform, so the carriage return of a CR LF
    // file is removed by hand below.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return true;
}

// Copies the text without its C and C++ comments, so that a brace, a semicolon or a member inside
// a comment cannot mislead readHeader. A block comment that never ends swallows the rest of the
// text.
std::string withoutComments(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
            out += ' ';
        } else if (text.compare(i, 2, "//") == 0) {
            const size_t end = text.find('\n', i);
            // Stops at the newline rather than after it, so the line break stays in the output.
            i = end == std::string::npos ? text.size() : end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) {
        return std::string();
    }
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string rowText(int row)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(row));
    return buf;
}

} // namespace

// Gives each table its fixed shape and zeroed cells; load fills the tables but never resizes them.
// j, l and n keep the full 16 by 16, k, r, b and t are one row of 16, a and s one row of 8, and v
// and d one row of 6.
SimConfigStore::SimConfigStore()
{
    // Every table is addressed with a row stride of 16; h is three rows of eight.
    for (const char name : std::string(TABLE_ORDER)) {
        Table t{name, 16, 16, {}};
        if (name == 'k' || name == 'r' || name == 'b' || name == 't') {
            t.rows = 1;
        } else if (name == 'h') {
            t.rows = 3;
            t.columns = 8;
        } else if (name == 'a' || name == 's' || name == 'v' || name == 'd') {
            // The curves of page 4: eight or six points.
            t.rows = 1;
            t.columns = name == 'a' || name == 's' ? 8 : 6;
        }
        t.cells.assign(static_cast<size_t>(t.rows * t.columns), 0);
        m_tables.push_back(t);
    }
}

std::string SimConfigStore::hexByte(unsigned value, bool lowerCase)
{
    char buf[8];
    // The mask keeps the result at two digits: 0x1FF gives "FF".
    std::snprintf(buf, sizeof buf, lowerCase ? "%02x" : "%02X", value & 0xFFu);
    return buf;
}

bool SimConfigStore::readByte(const std::string& text, unsigned char& out)
{
    if (text.empty() || text.size() > 2) {
        return false;
    }
    unsigned v = 0;
    for (const char c : text) {
        // Going through unsigned char keeps characters above 0x7F from turning negative. The
        // result 255 marks a character that is no hex digit.
        const unsigned char d = Math::hexDigitValue(wxUniChar(static_cast<int>(static_cast<unsigned char>(c))));
        if (d == 255) {
            return false;
        }
        v = v * 16 + d;
    }
    // out is written only on success, so a caller's earlier value survives bad text. With two
    // digits at most, v cannot pass 255.
    out = static_cast<unsigned char>(v);
    return true;
}

// Collects the names of the uint8_t members of struct config_t in the order they are declared,
// which fixes the positions that g writes to. An array gives one name per element: "uint8_t
// ase[3];" adds ase[0], ase[1] and ase[2].
bool SimConfigStore::readHeader(const std::string& path, std::vector<std::string>& names, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = withoutComments(all.str());
    const size_t structAt = text.find("struct config_t");
    // A failed search hands npos on to the next step, so the single test of close covers a missing
    // struct, opening brace or closing brace.
    const size_t open = structAt == std::string::npos ? structAt : text.find('{', structAt);
    const size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) {
        error = path + " has no struct config_t";
        return false;
    }
    static const std::regex member(R"(^uint8_t\s+([A-Za-z_]\w*)\s*(?:\[\s*(\d+)\s*\])?$)");
    std::stringstream body(text.substr(open + 1, close - open - 1));
    std::string statement;
    while (std::getline(body, statement, ';')) {
        std::smatch m;
        const std::string s = trimmed(statement);
        // The whole statement has to match, so a member of another type is passed over and takes
        // no position.
        if (!std::regex_match(s, m, member)) {
            continue;
        }
        if (!m[2].matched) {
            names.push_back(m[1]);
            continue;
        }
        const unsigned long count = std::stoul(m[2]);
        for (unsigned long i = 0; i < count && names.size() < 65535; ++i) {
            names.push_back(m[1].str() + "[" + std::to_string(i) + "]");
        }
    }
    if (names.empty()) {
        error = path + " has no uint8_t member in struct config_t";
        return false;
    }
    return true;
}

// Fills m_bytes by name, so load must have set m_names and sized m_bytes before. When a key occurs
// twice, the later line wins.
void SimConfigStore::readConfig(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) {
            continue;
        }
        const std::string key = trimmed(line.substr(0, eq));
        std::string value = line.substr(eq + 1);
        // Cuts the value at the first blank, so a note after it does no harm: "ase[2]=1F note"
        // reads as 1F. A blank right after the equals sign leaves nothing, and the line is
        // skipped.
        value = value.substr(0, value.find_first_of(" \t"));
        unsigned char b = 0;
        if (!readByte(value, b)) {
            continue;
        }
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == key) {
                m_bytes[i] = b;
                break;
            }
        }
    }
}

// Reads rows such as "h[1]=00 1A ...", with the row number in hex. Cells beyond the table's width
// are ignored, and a short row leaves its remaining cells as they were.
void SimConfigStore::readTables(const std::vector<std::string>& lines)
{
    static const std::regex rowKey(R"(^([a-z])\[([0-9A-Fa-f]+)\]$)");
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) {
            continue;
        }
        std::smatch m;
        const std::string key = trimmed(line.substr(0, eq));
        if (!std::regex_match(key, m, rowKey)) {
            continue;
        }
        Table* t = findTable(m[1].str()[0]);
        const unsigned long row = std::stoul(m[2], nullptr, 16);
        if (!t || row >= static_cast<unsigned long>(t->rows)) {
            continue;
        }
        std::stringstream cells(line.substr(eq + 1));
        std::string cell;
        int column = 0;
        while (cells >> cell && column < t->columns) {
            unsigned char b = 0;
            if (readByte(cell, b)) {
                t->cells[row * static_cast<size_t>(t->columns) + static_cast<size_t>(column)] = b;
            }
            // An unreadable cell still uses up its column, so the cells after it stay in their
            // places.
            ++column;
        }
    }
}

bool SimConfigStore::load(const std::string& dir, std::string& error)
{
    std::vector<std::string> names;
    std::vector<std::string> config;
    std::vector<std::string> tables;
    if (!readHeader(dir + "/global.h", names, error)) {
        return false;
    }
    // Both files are read before anything in the store changes, which is what leaves it unchanged
    // on failure.
    for (const auto& file : {std::make_pair("/config.txt", &config), std::make_pair("/tables.txt", &tables)}) {
        if (!readLines(dir + file.first, *file.second)) {
            error = "cannot read " + dir + file.first;
            return false;
        }
    }
    *this = SimConfigStore();
    // The reset clears values of an earlier load. Names and bytes are then sized together, before
    // readConfig looks up positions in them.
    m_names = names;
    m_bytes.assign(m_names.size(), 0);
    readConfig(config);
    readTables(tables);
    return true;
}

int SimConfigStore::byte(const std::string& name) const
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name) {
            return m_bytes[i];
        }
    }
    // -1 lies outside the range of a byte, so callers can tell a missing name from a stored 0.
    return -1;
}

int SimConfigStore::byteAt(size_t position) const
{
    return position < m_bytes.size() ? m_bytes[position] : -1;
}

bool SimConfigStore::setByte(size_t position, unsigned char value)
{
    if (position >= m_bytes.size()) {
        return false;
    }
    m_bytes[position] = value;
    return true;
}

SimConfigStore::Table* SimConfigStore::findTable(char name)
{
    for (Table& t : m_tables) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

const SimConfigStore::Table* SimConfigStore::table(char name) const
{
    // The cast only lends the lookup to const callers: findTable changes nothing, and the pointer
    // goes back as const.
    return const_cast<SimConfigStore*>(this)->findTable(name);
}

bool SimConfigStore::setCell(char name, int index, unsigned char value)
{
    Table* t = findTable(name);
    // The index has a stride of 16 whatever the table's width. For h, 0x15 is row 1, column 5 and
    // lands in cell 1 * 8 + 5 = 13, while 0x18 is column 8 and is refused rather than running into
    // row 2.
    const int row = index / 16;
    const int column = index % 16;
    if (!t || index < 0 || row >= t->rows || column >= t->columns) {
        return false;
    }
    t->cells[static_cast<size_t>(row * t->columns + column)] = value;
    return true;
}

int SimConfigStore::cell(char name, int row, int column) const
{
    const Table* t = table(name);
    if (!t || row < 0 || column < 0 || row >= t->rows || column >= t->columns) {
        return -1;
    }
    return t->cells[static_cast<size_t>(row * t->columns + column)];
}

std::vector<std::string> SimConfigStore::scalarLines(bool lowerCase) const
{
    std::vector<std::string> out;
    for (size_t i = 0; i < m_names.size(); ++i) {
        out.push_back(m_names[i] + "=" + hexByte(m_bytes[i], lowerCase));
    }
    return out;
}

std::vector<std::string> SimConfigStore::tableLines(bool lowerCase, bool wideJ) const
{
    std::vector<std::string> out;
    for (const Table& t : m_tables) {
        for (int r = 0; r < t.rows; ++r) {
            std::string line = std::string(1, t.name) + "[" + rowText(r) + "]=";
            for (int c = 0; c < t.columns; ++c) {
                if (c > 0) {
                    line += ' ';
                }
                line += hexByte(t.cells[static_cast<size_t>(r * t.columns + c)], lowerCase);
                if (wideJ && t.name == 'j') {
                    // The two zeros follow the cell's own digits, so 7F becomes 7F00; the stored
                    // byte does not change.
                    line += "00";
                }
            }
            out.push_back(line);
        }
    }
    return out;
}
