#pragma once

#include "expr/ParserBase.h"

#include <wx/arrstr.h>

// Reads the firmware header global.h: the members of "struct config_t" in
// declaration order, one name per configuration byte, arrays expanded to
// name[0] ... name[n-1]. A name's position is its byte's offset in the
// unit's configuration block.
class ParseHeader : public ParserBase
{
public:
    // Positions are walked with 16 bits by the model that uses them.
    static constexpr size_t MAX_SYMBOLS = 65535;
    static constexpr size_t MAX_LINE_LENGTH = 4096;

    ParseHeader() = default;
    ~ParseHeader() override = default;

    void clear();
    const wxArrayString& getSymbols() const { return m_symbols; }
    void printSummary() const;

    // Members that do not take exactly their own byte (another type, a
    // comma list, more than one dimension, ...) found since clear(); each
    // was logged as a warning.
    int getWarningCount() const { return m_warnings; }

protected:
    void parseLine() override;

private:
    // The line without its comments; keeps track of block comments.
    wxString stripComments(const wxString& line);
    void takeMember(const wxString& text);
    void warn(const wxString& what, const wxString& text);

    int m_symbolLines = 0;
    int m_scalarLines = 0;
    int m_arrayLines = 0;
    bool m_started = false;
    bool m_finished = false;
    wxArrayString m_symbols;

    bool m_inBlockComment = false;
    int m_warnings = 0;
};
