/*
 * Turns the lines of a unit description into symbols, gauges, tables, curves, menus, dialogs and
 * log entries of an MTConfigData. parseLine splits a line into tokens, handles conditionals and
 * section headers itself, and passes the rest to the handler that setSection chose. Handlers read
 * tokens by position and depend on earlier lines: the current page, table, curve, menu and dialog
 * stay set until a line replaces them. A handler rejects a line by throwing ParserException, which
 * parseLine turns into a warning, so reading goes on. The target must be set before parsing, or
 * the lines are dropped.
 */
#include "description/N3iniParser.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "description/CondTree.h"
#include "description/CurveDesc.h"
#include "description/FormatChecker.h"
#include "description/MTConfigData.h"
#include "description/QUORGaugeDesc.h"
#include "description/QuorTableDesc.h"
#include "description/Symbol.h"
#include "description/UserDialogList.h"
#include "description/UserMenuList.h"
#include "expr/ParserException.h"
#include "expr/StringUtil.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

const wxString N3iniParser::CONSTANTS = "Constants";
const wxString N3iniParser::MENU = "Menu";
const wxString N3iniParser::TABLE_EDITOR = "TableEditor";
const wxString N3iniParser::CURVE_EDITOR = "CurveEditor";
const wxString N3iniParser::GAUGE_CONFIGURATIONS = "GaugeConfigurations";
const wxString N3iniParser::USER_DEFINED = "UserDefined";
const wxString N3iniParser::GPS_DATA = "GPSData";
const wxString N3iniParser::AIM_DATA = "AIMData";
const wxString N3iniParser::OUTPUT_CHANNELS = "OutputChannels";
const wxString N3iniParser::DATALOG = "Datalog";
const wxString N3iniParser::MEGATUNE = "MegaTune";
const wxString N3iniParser::FRONT_PAGE = "FrontPage";
const wxString N3iniParser::RUNTIME = "RunTime";
const wxString N3iniParser::TUNING = "Tuning";

namespace {

enum SymbolKind { SCALAR, ARRAY, BITS };

// Exact comparison without converting the literal on every line.
inline bool is(const wxString& s, std::wstring_view literal)
{
    // Relies on a wxString that stores wide characters, so that wx_str() and length() describe the
    // same wchar_t array.
    return std::wstring_view(s.wx_str(), s.length()) == literal;
}

inline bool isBlank(wchar_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A run of decimal digits as a long; false when it does not fit.
bool digitsToLong(const wchar_t* p, size_t n, int64_t* out)
{
    // The characters must already be known to be digits, as digitRun finds them; an empty run
    // gives 0.
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const int d = p[i] - '0';
        // Tested before the multiplication, because signed overflow is undefined. With v =
        // 922337203685477580 a next digit 7 just fits and gives the largest value, while 8 lowers
        // the limit to 922337203685477579 and is refused.
        if (v > (std::numeric_limits<int64_t>::max() - d) / 10) {
            return false;
        }
        v = v * 10 + d;
    }
    *out = v;
    return true;
}

// The same, for values that must also fit the 32-bit fields they go to.
bool digitsToInt(const wchar_t* p, size_t n, int* out)
{
    int64_t v = 0;
    if (!digitsToLong(p, n, &v) || v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}

// The texts of the tokens from first to the last.
wxArrayString textsFrom(const Tokenizer& tokens, size_t first)
{
    wxArrayString texts;
    for (size_t i = first; i < tokens.getCount(); ++i) {
        texts.Add(tokens.textRef(i));
    }
    return texts;
}

// Gives the length of the run, not its end. A start at or beyond n gives 0, so callers may ask
// about the place after the last character.
size_t digitRun(const wchar_t* p, size_t n, size_t from)
{
    size_t i = from;
    while (i < n && StringUtil::isDigit(p[i])) {
        ++i;
    }
    return i - from;
}

// Writable page bytes are addressed by one offset byte, so a page whose
// size the file does not give holds at most 256; no page holds more than
// the 512 bytes of a page image, whatever size the file claims.
constexpr int DEFAULT_PAGE_LIMIT = 256;
constexpr int MAX_PAGE_LIMIT = 512;

} // namespace

// A map passed in is used in place and not copied, so it must outlive the parser. Without one the
// parser fills and owns its own.
N3iniParser::N3iniParser(ConditionMap* conditions)
{
    // Descriptions come in UTF-8 as well as in ISO-8859-1.
    m_acceptUtf8 = true;
    if (conditions == nullptr) {
        m_defaultConditions = std::make_unique<ConditionMap>();
        (*m_defaultConditions)["12X12"] = true;
        (*m_defaultConditions)["HIGHBOOST"] = false;
        (*m_defaultConditions)["CELSIUS"] = true;
        (*m_defaultConditions)["NARROW_BAND_EGO"] = false;
        (*m_defaultConditions)["VER2"] = false;
        conditions = m_defaultConditions.get();
    }
    m_conditions = conditions;
    // Uses find instead of operator[], which would add the missing name to the caller's map.
    const auto it = m_conditions->find("12X12");
    const int value = it != m_conditions->end() && it->second ? 1 : 0;
    Logger::log(Logger::MESSAGE, "N3iniParser() 12X12 = %d", value);
}

N3iniParser::~N3iniParser()
{
    // Iteratively: a file may leave any number of levels open.
    while (m_condTop != nullptr) {
        CondTree* parent = m_condTop->getParent();
        delete m_condTop;
        m_condTop = parent;
    }
}

// Collects the warning and logs it as finished text. Names from the ini may contain a percent
// sign, so they must not become a format string.
void N3iniParser::addWarning(const wxString& text)
{
    m_warnings.Add(text);
    Logger::logText(Logger::WARNING, text);
}

int N3iniParser::integer(const Tokenizer& tokens, size_t position)
{
    return Math::toInt32(tokens.getValue(position));
}

// The order of the tests matters. Conditionals come first, because a switched-off region must
// still see its own #else and #endif; headers come next, and the test for switched-off regions
// follows only after both.
void N3iniParser::parseLine()
{
    const wchar_t* p = m_line.wx_str();
    const size_t n = m_line.length();
    size_t i = 0;
    while (i < n && isBlank(p[i])) {
        ++i;
    }
    if (i == n || p[i] == ';') {
        return;
    }
    // The token list is reused from line to line, so a handler must copy a text that it wants to
    // keep.
    m_tokens.clear();
    m_tokens.tokenize(p + i, n - i);

    // Directives are known by the word at position 1 alone.
    const wxString& word = m_tokens.textRef(1);
    if (is(word, L"if")) {
        // A nested #if is pushed inside a switched-off region too; otherwise its #endif would
        // close the outer level.
        pushCondition(m_tokens.textRef(2));
        return;
    }
    if (is(word, L"else") || is(word, L"endif")) {
        if (m_condTop == nullptr) {
            addWarning(ParserException("IF statement missing!", m_lineNo).getMessage());
        } else if (is(word, L"else")) {
            elseCondition();
        } else {
            endCondition();
        }
        return;
    }
    // Other directives (#define, #unset, ...) are not this reader's; their
    // words must not reach a section handler as if they were a line.
    if (m_tokens.getType(0) == IniToken::DIRECTIVE) {
        return;
    }
    // Headers count in switched-off regions too.
    if (m_tokens.getCount() > 0 && m_tokens.getType(0) == IniToken::BRACKETED) {
        setSection(m_tokens.textRef(0));
        return;
    }
    if (m_inactiveLevels > 0 || m_config == nullptr || m_handler == nullptr) {
        return;
    }
    // A symbol under construction is held by a unique_ptr, so a throw frees it and no half-filled
    // symbol is registered.
    try {
        (this->*m_handler)(m_tokens);
    } catch (const ParserException& e) {
        addWarning(e.getMessage());
    }
}

// Opens a level for an #if. An unknown name counts as false after a warning, so the lines up to
// its #else or #endif are skipped.
void N3iniParser::pushCondition(const wxString& name)
{
    bool value = false;
    const auto it = m_conditions->find(name);
    if (it != m_conditions->end()) {
        value = it->second;
    } else {
        addWarning(wxString::Format("%s no matching condition!  - line: %d", name, m_lineNo));
    }
    m_condValue = value;
    CondTree* level = new CondTree;
    level->setValue(value);
    level->setParent(m_condTop);
    level->setElse(false);
    m_condTop = level;
    // m_inactiveLevels counts the open levels that are not active, so parseLine compares it with 0
    // and need not walk up the parents.
    if (!level->isActive()) {
        ++m_inactiveLevels;
    }
}

// m_condTop must not be null; parseLine checks it. The counter moves only when the state really
// changes, so a second #else in the same level changes nothing.
void N3iniParser::elseCondition()
{
    const bool wasActive = m_condTop->isActive();
    m_condTop->setElse(true);
    const bool active = m_condTop->isActive();
    if (wasActive && !active) {
        ++m_inactiveLevels;
    } else if (!wasActive && active) {
        --m_inactiveLevels;
    }
}

void N3iniParser::endCondition()
{
    // The level leaves the counter before it is deleted; without this step later lines would stay
    // switched off.
    if (!m_condTop->isActive()) {
        --m_inactiveLevels;
    }
    CondTree* parent = m_condTop->getParent();
    delete m_condTop;
    m_condTop = parent;
}

// A section without an entry in the table gets a null handler, and parseLine then drops its lines.
// The current page, table and curve are not reset here.
void N3iniParser::setSection(const wxString& name)
{
    static const std::pair<const wxString*, Handler> SECTIONS[] = {
        {&CONSTANTS, &N3iniParser::parseConstants},
        {&MENU, &N3iniParser::parseMenu},
        {&TABLE_EDITOR, &N3iniParser::parseTableEditor},
        {&CURVE_EDITOR, &N3iniParser::parseCurveEditor},
        {&GAUGE_CONFIGURATIONS, &N3iniParser::parseGaugeConfigurations},
        {&USER_DEFINED, &N3iniParser::parseUserDefined},
        {&GPS_DATA, &N3iniParser::parseGPSData},
        {&AIM_DATA, &N3iniParser::parseAIMData},
        {&OUTPUT_CHANNELS, &N3iniParser::parseOutputChannels},
        {&DATALOG, &N3iniParser::parseDatalog},
    };
    m_section = name;
    m_handler = nullptr;
    for (const auto& section : SECTIONS) {
        if (name == *section.first) {
            m_handler = section.second;
            break;
        }
    }
    // The group must exist before the first channel line, because parseOutputChannels looks it up.
    // A repeated header does no harm, as addGroup keeps an existing group.
    if (m_handler == &N3iniParser::parseGPSData && m_config != nullptr) {
        m_config->addGroup(GPS_DATA);
        Logger::log(Logger::MESSAGE, "add gps group");
    }
}

void N3iniParser::parseConstants(const Tokenizer& tokens)
{
    // Paging keys are tried until pageChunkWrite has been read; after that the key comparisons are
    // skipped for the remaining constants.
    if (!m_pagingDone) {
        parsePagingKey(tokens);
    }
    if (is(tokens.textRef(0), L"page")) {
        // Holds for the following constants until the next page line: after "page = 2" they get
        // page 2.
        m_currentPage = integer(tokens, 1);
        return;
    }
    const wxString& kind = tokens.textRef(1);
    if (is(kind, L"scalar")) {
        parseConstantSymbol(tokens, SCALAR);
    } else if (is(kind, L"array")) {
        parseConstantSymbol(tokens, ARRAY);
    } else if (is(kind, L"bits")) {
        parseConstantSymbol(tokens, BITS);
    }
}

// Builds one constant; BITS falls into the default branch. Name, type and token 3 stand at the
// same places for all kinds, but an array has its shape at position 4, so what follows stands one
// place further than in a scalar: the scaling numbers at 6 to 9 instead of 5 to 8, the digits at
// 10 instead of 9.
void N3iniParser::parseConstantSymbol(const Tokenizer& tokens, int kind)
{
    auto symbol = std::make_unique<Symbol>();
    Symbol* s = symbol.get();
    switch (kind) {
    case SCALAR:
        parseScalar(s, tokens, true);
        break;
    case ARRAY:
        s->setIdentity(tokens.textRef(0), tokens.textRef(5), true, m_currentPage,
                       integer(tokens, 3));
        parseType(s, tokens.textRef(2));
        parseArrayShape(s, tokens.textRef(4));
        s->setScaling(tokens.getValue(6), tokens.getValue(7), tokens.getValue(8),
                      tokens.getValue(9), digits(tokens, 10));
        break;
    default:
        s->setIdentity(tokens.textRef(0), wxString(), true, m_currentPage, integer(tokens, 3));
        parseType(s, tokens.textRef(2));
        parseBitField(s, tokens);
        break;
    }
    // U08 and S08 have size 1 and pass; U16 has size 2 and is left out. Output channels do not
    // come through here and may be wider.
    if (s->getSize() != 1) {
        // The tuning pages are edited byte by byte: a wider constant would
        // be shown and written as its first byte only.
        addWarning("Constant not one byte wide, left out: it cannot be edited! : " + s->getName() +
                   wxString::Format(" - line : %d", m_lineNo));
        return;
    }
    registerSymbol(std::move(symbol));
}

// Shared by constants and output channels. parseType may throw, in which case the caller's symbol
// is freed and the line is lost.
void N3iniParser::parseScalar(Symbol* s, const Tokenizer& tokens, bool isConst)
{
    s->setIdentity(tokens.textRef(0), tokens.textRef(4), isConst, m_currentPage,
                   integer(tokens, 3));
    parseType(s, tokens.textRef(2));
    // A line that stops early gets 0 for every missing value.
    s->setScaling(tokens.getValue(5), tokens.getValue(6), tokens.getValue(7), tokens.getValue(8),
                  digits(tokens, 9));
}

void N3iniParser::registerSymbol(std::unique_ptr<Symbol> symbol)
{
    // Only a warning: addSymbol lets the later symbol win. The lookup has to come first, since
    // afterwards it would find the new symbol itself.
    if (m_config->getSymbol(symbol->getName()) != nullptr) {
        addWarning("Duplicate symbol! : " + symbol->getName() +
                   wxString::Format(" - line : %d", m_lineNo));
    }
    m_config->addSymbol(symbol.release());
}

// Fills the controller descriptor. Unsupported values of writeBlocks, endianness and burnCommand
// throw, so parseLine warns and the descriptor keeps what it had.
void N3iniParser::parsePagingKey(const Tokenizer& tokens)
{
    const wxString& key = tokens.textRef(0);
    ControllerDescriptor& cd = m_config->getControllerDescriptor();
    const size_t count = tokens.getCount();
    if (is(key, L"interWriteDelay")) {
        cd.setInterWriteDelay(integer(tokens, 1));
    } else if (is(key, L"writeBlocks")) {
        const wxString& v = tokens.textRef(1);
        if (is(v, L"on")) {
            cd.setWriteBlocks(true);
        } else if (is(v, L"off")) {
            cd.setWriteBlocks(false);
        } else {
            throw ParserException("WriteBlocks error!", m_lineNo);
        }
    } else if (is(key, L"endianness")) {
        if (!is(tokens.textRef(1), L"big")) {
            throw ParserException("Endianess error!", m_lineNo);
        }
        cd.setBigEndian(true);
    } else if (is(key, L"nPages")) {
        cd.setNPages(integer(tokens, 1));
    } else if (is(key, L"burnCommand")) {
        if (!is(tokens.textRef(1), L"B")) {
            throw ParserException("Burn Command error!", m_lineNo);
        }
        cd.setBurnCommand("B");
    } else if (is(key, L"pageSize")) {
        std::vector<int> sizes;
        for (size_t i = 1; i < count; ++i) {
            sizes.push_back(integer(tokens, i));
        }
        // Reported against the nPages read so far, so that key belongs before pageSize in the
        // file.
        if (!cd.setPageSizes(sizes)) {
            addWarning(wxString::Format("pageSize lists %d pages, nPages is %d - line : %d",
                                        static_cast<int>(sizes.size()), cd.getNPages(),
                                        m_lineNo));
        }
    } else if (is(key, L"pageActivate")) {
        std::vector<int> pages;
        for (size_t i = 1; i < count; ++i) {
            const wxString& t = tokens.textRef(i);
            const wchar_t* p = t.wx_str();
            const size_t n = t.length();
            size_t start = 0;
            // Takes the first run of digits in the text: "P12" gives 12, "P1x3" gives 1. A text
            // without digits, or with a number too large for an int, adds no page.
            while (start < n && !StringUtil::isDigit(p[start])) {
                ++start;
            }
            int page = 0;
            if (start < n && digitsToInt(p + start, digitRun(p, n, start), &page)) {
                pages.push_back(page);
            }
        }
        cd.setPageActivate(pages);
    } else if (is(key, L"pageReadCommand")) {
        cd.setPageReadCommands(textsFrom(tokens, 1));
    } else if (is(key, L"pageValueWrite")) {
        cd.setPageValueWrites(textsFrom(tokens, 1));
    } else if (is(key, L"pageChunkWrite")) {
        cd.setPageChunkWrites(textsFrom(tokens, 1));
        // Ends the paging keys: any that follow this line are no longer read, so pageChunkWrite
        // must come last among them.
        m_pagingDone = true;
    }
}

// Finds the first U or S that is followed by 08, 16, 24 or 32, wherever it stands in the text.
// "U08" gives unsigned, 1 byte; "S16" gives signed, 2 bytes.
void N3iniParser::parseType(Symbol* symbol, const wxString& text)
{
    const wchar_t* p = text.wx_str();
    const size_t n = text.length();
    // Written as i + 2 < n because n - 2 would wrap around for a text shorter than two characters.
    for (size_t i = 0; i + 2 < n; ++i) {
        if (p[i] != 'U' && p[i] != 'S') {
            continue;
        }
        const wchar_t a = p[i + 1];
        const wchar_t b = p[i + 2];
        int size = 0;
        if (a == '0' && b == '8') {
            size = 1;
        } else if (a == '1' && b == '6') {
            size = 2;
        } else if (a == '2' && b == '4') {
            size = 3;
        } else if (a == '3' && b == '2') {
            size = 4;
        }
        if (size != 0) {
            symbol->setType(p[i] == 'S', size);
            return;
        }
    }
    throw ParserException("Type field error!", m_lineNo);
}

// Reads one or two sizes with an optional X: or Y: prefix. "Y:8x4" gives xOrder 0, order 2 and
// sizes 8 and 4; "12" gives xOrder 1, order 1 and sizes 12 and 1.
void N3iniParser::parseArrayShape(Symbol* symbol, const wxString& text)
{
    // Blanks are dropped first, so "8 x 8" reads like "8x8".
    std::wstring t;
    t.reserve(text.length());
    for (wchar_t c : std::wstring_view(text.wx_str(), text.length())) {
        if (c != ' ' && c != '\t') {
            t += c;
        }
    }
    const wchar_t* p = t.data();
    const size_t n = t.size();

    // An optional prefix counts only when digits follow it.
    size_t i = 0;
    wchar_t prefix = 0;
    if (n >= 3 && p[1] == ':' && (p[0] == 'X' || p[0] == 'x' || p[0] == 'Y' || p[0] == 'y') &&
        StringUtil::isDigit(p[2])) {
        prefix = p[0];
        i = 2;
    }
    const size_t firstLen = digitRun(p, n, i);
    if (firstLen == 0) {
        throw ParserException("Array Shape error!", m_lineNo);
    }
    if (prefix == 'x' || prefix == 'y') {
        throw ParserException("Array xOrder error!", m_lineNo);
    }
    const unsigned char xOrder = prefix == 'Y' ? 0 : 1;

    // Two sizes are taken before one, so "16x16" is 16 by 16.
    const size_t x = i + firstLen;
    // An x without digits after it does not count: "16x" is one size of 16.
    const size_t secondLen = x < n && (p[x] == 'x' || p[x] == 'X') ? digitRun(p, n, x + 1) : 0;
    int64_t first = 0;
    int64_t second = 1;
    int order = 1;
    if (secondLen > 0) {
        if (!digitsToLong(p + i, firstLen, &first)) {
            throw ParserException("Array size 1 error!", m_lineNo);
        }
        if (!digitsToLong(p + x + 1, secondLen, &second)) {
            throw ParserException("Array size 2 error!", m_lineNo);
        }
        order = 2;
    } else if (!digitsToLong(p + i, firstLen, &first)) {
        throw ParserException("Array size error!", m_lineNo);
    }

    int limit = m_config != nullptr
                    ? m_config->getControllerDescriptor().getPageSize(m_currentPage)
                    : -1;
    if (limit < 0) {
        limit = DEFAULT_PAGE_LIMIT;
    }
    limit = std::min(limit, MAX_PAGE_LIMIT);
    // Each size is tested alone first, so the product is formed only from values up to 512 and
    // cannot overflow. Under a limit of 256, 16x16 passes with 256 and 16x17 fails with 272.
    if (first > limit || second > limit || first * second > limit) {
        throw ParserException("Array larger than its page!", m_lineNo);
    }
    symbol->setShape(xOrder, order, static_cast<int>(first), static_cast<int>(second));
}

// Reads lo:hi with an optional +offset: "2:4+1" gives 2, 4 and 1. The type must have been parsed
// before, because the bounds depend on the size; a one-byte value allows bits 0 to 7.
void N3iniParser::parseBitField(Symbol* symbol, const Tokenizer& tokens)
{
    const wxString& text = tokens.textRef(4);
    const wchar_t* p = text.wx_str();
    const size_t n = text.length();
    const size_t loLen = digitRun(p, n, 0);
    if (loLen == 0 || loLen >= n || p[loLen] != ':') {
        throw ParserException("BitField error!", m_lineNo);
    }
    const size_t hiStart = loLen + 1;
    const size_t hiLen = digitRun(p, n, hiStart);
    if (hiLen == 0) {
        throw ParserException("BitField error!", m_lineNo);
    }
    size_t ofsStart = hiStart + hiLen;
    size_t ofsLen = 0;
    // Without a plus sign, or without digits after it, the offset stays 0.
    if (ofsStart < n && p[ofsStart] == '+') {
        ++ofsStart;
        ofsLen = digitRun(p, n, ofsStart);
    }
    int lo = 0;
    int hi = 0;
    int ofs = 0;
    if (!digitsToInt(p, loLen, &lo)) {
        throw ParserException("loBit value error!", m_lineNo);
    }
    if (!digitsToInt(p + hiStart, hiLen, &hi)) {
        throw ParserException("hiBit value error!", m_lineNo);
    }
    if (ofsLen > 0 && !digitsToInt(p + ofsStart, ofsLen, &ofs)) {
        throw ParserException("offsBit value error!", m_lineNo);
    }
    // The field must lie inside the stored value.
    if (lo > hi || hi >= 8 * symbol->getSize()) {
        throw ParserException(wxString::Format("BitField [%d:%d] outside a %d-byte value!", lo,
                                               hi, symbol->getSize()),
                              m_lineNo);
    }
    symbol->setBits(lo, hi, ofs, textsFrom(tokens, 5));
}

// Handles the channel lines of three sections. Token 1 decides: text in braces is an expression,
// the word scalar a plain channel, and other lines are passed over.
void N3iniParser::parseOutputChannels(const Tokenizer& tokens)
{
    auto symbol = std::make_unique<Symbol>();
    Symbol* s = symbol.get();
    if (tokens.getType(1) == IniToken::BRACED) {
        s->setExpression(tokens.textRef(0), tokens.textRef(1));
    } else if (is(tokens.textRef(1), L"scalar")) {
        parseScalar(s, tokens, false);
    } else {
        return;
    }
    // parseGPSData and parseAIMData call this method while m_handler still points to them, which
    // tells the sections apart.
    if (m_handler == &N3iniParser::parseGPSData) {
        s->setGroup(m_config->getGroup(GPS_DATA));
    } else if (m_handler == &N3iniParser::parseAIMData) {
        s->setGroup(m_config->getGroup(AIM_DATA));
        s->setAimChannel(integer(tokens, 7));
    }
    registerSymbol(std::move(symbol));
}

void N3iniParser::parseGPSData(const Tokenizer& tokens)
{
    if (!is(tokens.textRef(1), L"size")) {
        parseOutputChannels(tokens);
    }
}

void N3iniParser::parseAIMData(const Tokenizer& tokens)
{
    if (!is(tokens.textRef(1), L"size")) {
        parseOutputChannels(tokens);
    }
}

void N3iniParser::parseDatalog(const Tokenizer& tokens)
{
    if (is(tokens.textRef(0), L"entry")) {
        // The log writer formats an "int" column with an integer, any
        // other with a double. A missing format stays empty.
        const bool isInt = is(tokens.textRef(3), L"int");
        // For int the fallback is "%d", for other types "%f"; it replaces a format that is present
        // but fails the check.
        const wxString format =
            checkedFormat(tokens.textRef(4), isInt ? FormatChecker::INTEGER : FormatChecker::REAL,
                          isInt ? L"%d" : L"%f", wxString());
        m_config->addDatalogEntry(tokens.textRef(1), tokens.textRef(2), tokens.textRef(3), format);
    }
}

// Builds one gauge from token positions 0 to 15; the line has no key word, so its first token is
// the name.
void N3iniParser::parseGaugeConfigurations(const Tokenizer& tokens)
{
    auto gauge = std::make_unique<QUORGaugeDesc>();
    QUORGaugeDesc* g = gauge.get();
    g->setName(tokens.textRef(0));
    g->setSymbolName(tokens.textRef(1));
    g->setTitle(tokens.textRef(2));
    g->setUnits(tokens.textRef(3));
    const double min = tokens.getValue(4);
    const double max = tokens.getValue(5);
    const double lowDanger = tokens.getValue(6);
    const double lowWarning = tokens.getValue(7);
    const double highWarning = tokens.getValue(8);
    const double highDanger = tokens.getValue(9);
    g->setMin(min);
    g->setMax(max);
    // The limits chain into bands. With 0, 8000, 300, 600, 6000, 7000 at positions 4 to 9, danger
    // runs 0 to 300 and 7000 to 8000, warning 300 to 600 and 6000 to 7000; 600 to 6000 gets no
    // zone.
    g->addLowDangerZone(min, lowDanger);
    g->addLowWarningZone(lowDanger, lowWarning);
    g->addHighWarningZone(highWarning, highDanger);
    g->addHighDangerZone(highDanger, max);
    g->setValueDecimals(integer(tokens, 10));
    g->setLabelDecimals(integer(tokens, 11));
    // A 0 or missing number is not passed on, so the gauge keeps the value it was created with;
    // the same holds for the next two.
    if (const int n = integer(tokens, 12)) {
        g->setMinorDivisions(n);
    }
    if (const int n = integer(tokens, 13)) {
        g->setMajorDivisions(n);
    }
    if (const int n = integer(tokens, 14)) {
        g->setScaleFactor(n);
    }
    const wxString fallback = g->defaultFormat();
    g->setFormat(checkedFormat(tokens.textRef(15), FormatChecker::REAL, fallback, fallback));
    m_config->addGauge(gauge.release());
}

int N3iniParser::digits(const Tokenizer& tokens, size_t position)
{
    // The editors show the constant with "%.<digits>f".
    return checkedFieldSize(L"Digits of ", tokens.textRef(0), integer(tokens, position), 0);
}

// An empty format is no error and gives whenEmpty without a warning; one that fails the check
// gives fallback with a warning. kind is a FormatChecker::Kind passed as int.
wxString N3iniParser::checkedFormat(const wxString& format, int kind, const wxString& fallback,
                                    const wxString& whenEmpty)
{
    if (format.empty()) {
        return whenEmpty;
    }
    if (FormatChecker::isValid(format, static_cast<FormatChecker::Kind>(kind))) {
        return format;
    }
    // The format would reach printf with a value of its own kind only.
    addWarning("Format not usable, " + fallback + " taken! : " + format +
               wxString::Format(" - line : %d", m_lineNo));
    return fallback;
}

int N3iniParser::checkedFieldSize(const wchar_t* prefix, const wxString& name, int value,
                                  int fallback)
{
    if (FormatChecker::isFieldSize(value)) {
        return value;
    }
    addWarning(prefix + name + wxString::Format(" out of range, %d taken! : %d - line : %d",
                                                fallback, value, m_lineNo));
    return fallback;
}

// A table line opens a table, and the lines after it fill that one until the next table line.
// Other keys are ignored.
void N3iniParser::parseTableEditor(const Tokenizer& tokens)
{
    const wxString& key = tokens.textRef(0);
    if (is(key, L"table")) {
        auto table = std::make_unique<QuorTableDesc>();
        table->setName(tokens.textRef(1));
        table->setTitle(tokens.textRef(3));
        // The pointer is taken before release and stays valid, because the description owns the
        // table even after a later one of its name replaces it. The name is set first, as addTable
        // files the table under it.
        m_currentTable = table.get();
        m_config->addTable(table.release());
        return;
    }
    QuorTableDesc* t = m_currentTable;
    if (t == nullptr) {
        return;
    }
    if (is(key, L"xBins")) {
        t->setXSTSymbol(tokens.textRef(1));
        t->setXRTSymbol(tokens.textRef(2));
    } else if (is(key, L"yBins")) {
        t->setYSTSymbol(tokens.textRef(1));
        t->setYRTSymbol(tokens.textRef(2));
    } else if (is(key, L"zBins")) {
        t->setZSTSymbol(tokens.textRef(1));
    } else if (is(key, L"numberWidth")) {
        t->setNumberWidth(checkedFieldSize(L"", key, integer(tokens, 1),
                                             QuorTableDesc::DEFAULT_NUMBER_WIDTH));
    } else if (is(key, L"numberPrec")) {
        t->setNumberPrec(checkedFieldSize(L"", key, integer(tokens, 1),
                                            QuorTableDesc::DEFAULT_NUMBER_PREC));
    } else if (is(key, L"largeCellStep")) {
        t->setLargeCellStep(tokens.getValue(1));
    } else if (is(key, L"smallCellStep")) {
        t->setSmallCellStep(tokens.getValue(1));
    }
}

// Works like parseTableEditor, with m_currentCurve as the open curve; lines before the first curve
// line have nothing to fill.
void N3iniParser::parseCurveEditor(const Tokenizer& tokens)
{
    const wxString& key = tokens.textRef(0);
    if (is(key, L"curve")) {
        auto curve = std::make_unique<CurveDesc>();
        curve->m_name = tokens.textRef(1);
        curve->m_title = tokens.textRef(2);
        Logger::logText(Logger::MESSAGE,
                        " N3iniParser::parseCurveEditor - curve found : " + curve->m_name);
        m_currentCurve = curve.get();
        m_config->addCurve(curve.release());
        return;
    }
    CurveDesc* c = m_currentCurve;
    if (c == nullptr) {
        return;
    }
    if (is(key, L"topicHelp")) {
        c->m_topicHelp = tokens.textRef(1);
    } else if (is(key, L"columnLabel")) {
        c->m_xLabel = tokens.textRef(1);
        c->m_yLabel = tokens.textRef(2);
    } else if (is(key, L"xAxis")) {
        c->m_xMin = tokens.getValue(1);
        c->m_xMax = tokens.getValue(2);
        c->m_xTickCount = integer(tokens, 3);
        c->m_xAxisText = tokens.textRef(4);
    } else if (is(key, L"yAxis")) {
        c->m_yMin = tokens.getValue(1);
        c->m_yMax = tokens.getValue(2);
        c->m_yTickCount = integer(tokens, 3);
        c->m_yAxisText = tokens.textRef(4);
    } else if (is(key, L"xBins")) {
        c->m_xSTSymbol = tokens.textRef(1);
        c->m_xRTSymbol = tokens.textRef(2);
    } else if (is(key, L"yBins")) {
        c->m_ySTSymbol = tokens.textRef(1);
    } else if (is(key, L"gauge")) {
        c->m_gauge = tokens.textRef(1);
    }
}

// Menus are joined by name instead of by pointer: a subMenu line goes to the menu named last, kept
// in m_currentMenu.
void N3iniParser::parseMenu(const Tokenizer& tokens)
{
    const wxString& key = tokens.textRef(0);
    if (is(key, L"menu")) {
        m_config->getUserMenus()->addMenu(tokens.textRef(1));
        m_currentMenu = tokens.textRef(1);
    } else if (is(key, L"subMenu")) {
        m_config->getUserMenus()->addItem(m_currentMenu, tokens.textRef(1), tokens.textRef(2),
                                          integer(tokens, 3), tokens.textRef(4));
    }
}

// Follows the same scheme as parseMenu: field lines go to the dialog named by the latest dialog
// line, so their order in the file matters.
void N3iniParser::parseUserDefined(const Tokenizer& tokens)
{
    const wxString& key = tokens.textRef(0);
    if (is(key, L"dialog")) {
        m_currentDialog = tokens.textRef(1);
        m_config->getUserDialogs()->addDialog(tokens.textRef(1), tokens.textRef(2),
                                              integer(tokens, 3));
    } else if (is(key, L"field")) {
        m_config->getUserDialogs()->addField(m_currentDialog, tokens.textRef(1),
                                             tokens.textRef(2), tokens.textRef(3));
    }
}
