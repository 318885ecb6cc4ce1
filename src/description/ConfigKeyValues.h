#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <unordered_map>
#include <vector>

// Every key a configuration upload sends, with its value, in the order
// each key first came: scalar keys, and the cells of table rows ("j[3,A]"
// is column A of the row line "j[3]=..."). A row line's cells are held
// together by row and column, as the files hold whole tables; any other
// key (a scalar line's, or one a rename gave) is a plain key. A key's
// text is either a plain key or a cell, never both.
//
// A cell keeps the row line it was read from (its origin) even once a
// rename takes it away, so that a value can still be written into that
// line; a plain key of its text drops it.
class ConfigKeyValues
{
public:
    using StringHash = std::unordered_map<wxString, wxString>;
    // A row line's cell: its value, whether it is a key (a scalar line or
    // a rename may have made its text a plain key, or taken it away), and
    // the row key of the line it was read from.
    struct Cell
    {
        wxString value;
        const wxString* origin = nullptr;
        bool held = false;
    };
    using Row = std::vector<Cell>;

    // Upper-case hex without leading zeros, as cell keys give rows and
    // columns.
    static wxString hexDigits(unsigned int value);
    // A byte as files and commands write it: two upper-case hex digits.
    static wxString byteText(unsigned int byte);
    // The key of the cell at column of a row: the row key's text before
    // its "]" ("j[3"), ",", the column in hex, "]".
    static wxString cellKey(const wxString& rowPrefix, size_t column);

    size_t size() const { return m_order.size(); }
    // A key's value; null for a key that is not held.
    const wxString* find(const wxString& key) const;
    // Where a key stands in the order; -1 when it is not held.
    int indexOf(const wxString& key) const;
    // The keys in order, and every key with its value.
    wxArrayString keys() const;
    StringHash hash() const;
    // f(key, value, cell) for every key in order; cell: a row's cell.
    template <typename F>
    void forEach(F&& f) const
    {
        for (const Entry& e : m_order) {
            if (e.plain != nullptr) {
                f(e.plain->first, e.plain->second, false);
            } else {
                f(cellKey(e.row->first, e.column), e.row->second[e.column].value, true);
            }
        }
    }

    // A plain key's value; a cell of that text becomes the plain key, in
    // the cell's place.
    void setPlain(const wxString& key, const wxString& value);
    // A row line's cells; a plain key of a cell's text becomes the cell,
    // in its place. origin: the row key of the line, which must outlive
    // this.
    void setRow(const wxString& rowPrefix, const wxArrayString& cells, const wxString* origin);
    // How many of the first count cells of a row are not held yet.
    size_t newCells(const wxString& rowPrefix, size_t count) const;
    // The old key's value goes, the new key (a plain key from now on) gets
    // value and takes the old key's place where it had none.
    void rename(const wxString& oldKey, const wxString& newKey, const wxString& value);

    // The row key of the line a cell was read from, and the cell's column
    // in it; null for a key that is no cell of a row line.
    const wxString* origin(const wxString& key, size_t* column = nullptr) const;
    // The cells row lines gave under a row prefix ("j[3"), by column; null
    // for a row no line gave. Plain keys of a cell's text are not in it.
    const Row* findRow(const wxString& rowPrefix) const;

private:
    using Rows = std::unordered_map<wxString, Row>;
    // A plain key by its entry in m_plain, or a cell by its row and column.
    // Both maps keep their entries in place; rows never go, and a plain key
    // that goes takes its place here with it.
    struct Entry
    {
        const StringHash::value_type* plain = nullptr;
        const Rows::value_type* row = nullptr;
        size_t column = 0;
    };

    // The row prefix and column of a key as cellKey builds it; false for
    // any other text.
    static bool splitCellKey(const wxString& key, wxString& rowPrefix, size_t& column);
    // The cell a key names, held or not; null when no row line gave it.
    Cell* findCell(const wxString& key);
    const Cell* findCell(const wxString& key) const;
    // The plain key's value; its text is no cell's from now on. Gives its
    // entry.
    const StringHash::value_type* putPlain(const wxString& key, const wxString& value);

    StringHash m_plain;
    Rows m_rows;
    std::vector<Entry> m_order;
    // Whether a plain key has had a cell key's text: until then a row's
    // cells need not be looked for among the plain keys.
    bool m_plainCellKeys = false;
};
