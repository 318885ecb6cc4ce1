#pragma once

#include "description/ConditionMap.h"
#include "description/Tokenizer.h"
#include "expr/ParserBase.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class CondTree;
struct CurveDesc;
class MTConfigData;
class QuorTableDesc;
class Symbol;

// Reads a MegaTune-style ini description into an MTConfigData: #if/#else/
// #endif switches, section headers, and the lines of each section handed
// to its handler. A bad line becomes one warning; reading never fails
// towards the caller.
class N3iniParser : public ParserBase
{
public:
    // Null selects the default switches (12X12 and CELSIUS on).
    explicit N3iniParser(ConditionMap* conditions = nullptr);
    ~N3iniParser() override;
    N3iniParser(const N3iniParser&) = delete;
    N3iniParser& operator=(const N3iniParser&) = delete;

    // Not owned.
    void setMTConfigData(MTConfigData* config) { m_config = config; }
    const wxArrayString& getWarnings() const { return m_warnings; }

    // Section handlers; they may throw ParserException.
    void parseConstants(const Tokenizer& tokens);
    void parsePagingKey(const Tokenizer& tokens);
    void parseOutputChannels(const Tokenizer& tokens);
    void parseGPSData(const Tokenizer& tokens);
    void parseAIMData(const Tokenizer& tokens);
    void parseDatalog(const Tokenizer& tokens);
    void parseMenu(const Tokenizer& tokens);
    void parseTableEditor(const Tokenizer& tokens);
    void parseCurveEditor(const Tokenizer& tokens);
    void parseGaugeConfigurations(const Tokenizer& tokens);
    void parseUserDefined(const Tokenizer& tokens);

    // Field parsers of symbol lines.
    void parseType(Symbol* symbol, const wxString& text);
    void parseArrayShape(Symbol* symbol, const wxString& text);
    void parseBitField(Symbol* symbol, const Tokenizer& tokens);

    // Section names.
    static const wxString CONSTANTS;
    static const wxString MENU;
    static const wxString TABLE_EDITOR;
    static const wxString CURVE_EDITOR;
    static const wxString GAUGE_CONFIGURATIONS;
    static const wxString USER_DEFINED;
    static const wxString GPS_DATA;
    static const wxString AIM_DATA;
    static const wxString OUTPUT_CHANNELS;
    static const wxString DATALOG;
    static const wxString MEGATUNE;
    static const wxString FRONT_PAGE;
    static const wxString RUNTIME;
    static const wxString TUNING;

protected:
    void parseLine() override;

private:
    using Handler = void (N3iniParser::*)(const Tokenizer&);

    void setSection(const wxString& name);
    void pushCondition(const wxString& name);
    void elseCondition();
    void endCondition();
    void parseConstantSymbol(const Tokenizer& tokens, int kind);
    // A scalar line of [Constants] or of a channel section.
    void parseScalar(Symbol* s, const Tokenizer& tokens, bool isConst);
    // Duplicate warning, then hands the symbol over.
    void registerSymbol(std::unique_ptr<Symbol> symbol);
    void addWarning(const wxString& text);
    // A token's value truncated toward zero, saturated.
    static int integer(const Tokenizer& tokens, size_t position);
    // A format from the file when it passes FormatChecker (kind is a
    // FormatChecker::Kind), else the fallback and a warning; whenEmpty for
    // a missing one.
    wxString checkedFormat(const wxString& format, int kind, const wxString& fallback,
                           const wxString& whenEmpty);
    // A width or precision that builds a format: within 0..30, else the
    // fallback and a warning that names prefix + name. The text is only
    // built for a value that warns.
    int checkedFieldSize(const wchar_t* prefix, const wxString& name, int value, int fallback);
    // The digits of a symbol line, checked like a precision.
    int digits(const Tokenizer& tokens, size_t position);

    MTConfigData* m_config = nullptr;
    ConditionMap* m_conditions = nullptr;
    int m_currentPage = -1;
    wxString m_section;
    CondTree* m_condTop = nullptr;
    bool m_condValue = false;
    wxArrayString m_warnings;
    bool m_pagingDone = false;

    std::unique_ptr<ConditionMap> m_defaultConditions;
    // The current section's handler; null for sections without one.
    Handler m_handler = nullptr;
    // What the key lines of the editor, menu and dialog sections fill.
    QuorTableDesc* m_currentTable = nullptr;
    CurveDesc* m_currentCurve = nullptr;
    wxString m_currentMenu = L"default";
    wxString m_currentDialog = L"default";
    // Open levels that are switched off: a line is handled when none is,
    // without walking the chain on every line.
    size_t m_inactiveLevels = 0;
    Tokenizer m_tokens;
};
