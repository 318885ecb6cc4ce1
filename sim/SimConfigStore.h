#pragma once

#include <string>
#include <vector>

// The configuration a simulated unit keeps: one byte per member position
// of its global.h (arrays element by element) and the twelve fixed tables.
// Seeded from a folder's global.h, config.txt and tables.txt by a reader
// of its own, so that the program's reader is checked against something
// it does not share. A plain value: copying it makes the pending copy that
// an upload writes into.
class SimConfigStore
{
public:
    struct Table
    {
        char name;
        int rows;
        int columns;
        std::vector<unsigned char> cells; // row by row
    };

    // The tables in the order the table dump lists them.
    static constexpr const char* TABLE_ORDER = "jlnkrhbtasvd";

    // No positions; every table cell 0.
    SimConfigStore();

    // Reads dir/global.h, dir/config.txt and dir/tables.txt; false with
    // error set (and the store unchanged) when one cannot be read or the
    // header has no config_t members. Keys the header lacks, rows outside
    // their table and values that are not hex bytes are left out.
    bool load(const std::string& dir, std::string& error);

    const std::vector<std::string>& names() const { return m_names; }
    size_t size() const { return m_bytes.size(); }
    // The byte of a member ("ase[2]"); -1 for a name the header lacks.
    int byte(const std::string& name) const;
    int byteAt(size_t position) const;
    bool setByte(size_t position, unsigned char value);
    const Table* table(char name) const;
    // index = row * 16 + column, as the upload addresses cells; false
    // outside the table.
    bool setCell(char name, int index, unsigned char value);
    int cell(char name, int row, int column) const;

    // "name=HH" per position, in header order.
    std::vector<std::string> scalarLines(bool lowerCase) const;
    // "j[R]=HH HH ..." per row, R in upper-case hex without leading zeros;
    // wideJ writes each cell of table j with four digits ("7F00").
    std::vector<std::string> tableLines(bool lowerCase, bool wideJ) const;

    // "%02X" (or "%02x").
    static std::string hexByte(unsigned value, bool lowerCase);
    // One or two hex digits and nothing else.
    static bool readByte(const std::string& text, unsigned char& out);

private:
    Table* findTable(char name);
    static bool readHeader(const std::string& path, std::vector<std::string>& names, std::string& error);
    void readConfig(const std::vector<std::string>& lines);
    void readTables(const std::vector<std::string>& lines);

    std::vector<std::string> m_names;
    std::vector<unsigned char> m_bytes;
    std::vector<Table> m_tables;
};
