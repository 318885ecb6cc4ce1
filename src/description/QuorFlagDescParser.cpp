/*
 * Reads flag descriptions with Expat and hands them over only when the whole input was good. parse
 * loads the file's bytes and parseBytes feeds them to the parser, whose callbacks fill a Reader on
 * the stack. onStart and onEnd tell elements apart by name and nesting depth. After success the
 * states are adopted first and the maps that point to them are stored next.
 */
#include "description/QuorFlagDescParser.h"

#include "description/QuorFlagDescData.h"
#include "expr/ParserBase.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Expat's callbacks in one pass, no document tree: the nesting of a
// hostile file costs a counter, not the stack. States and flags are kept
// aside until the whole file has been read.
struct Reader
{
    XML_Parser parser = nullptr;
    int depth = 0;
    bool badRoot = false;
    bool inFlag = false;
    wxString flagName;
    QuorFlagDescData::StateMap states;
    // Owns the states until they are adopted; on failure they are freed with the Reader.
    std::vector<std::unique_ptr<QuorFlagStateDesc>> pending;
    std::vector<std::pair<wxString, QuorFlagDescData::StateMap>> flags;
};

wxString attribute(const XML_Char** attributes, const char* name)
{
    // Expat passes names and values in turn, ended by a null, hence the step of two.
    for (size_t i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], name) == 0) {
            return wxString::FromUTF8(attributes[i + 1]);
        }
    }
    return wxString();
}

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes)
{
    Reader& r = *static_cast<Reader*>(user);
    ++r.depth;
    if (r.depth == 1) {
        if (std::strcmp(name, "QuorFlagDesc") != 0) {
            r.badRoot = true;
            // XML_FALSE makes the stop final, so XML_Parse reports an error and feed returns
            // false.
            XML_StopParser(r.parser, XML_FALSE);
        }
    } else if (r.depth == 2 && std::strcmp(name, "QuorFlag") == 0) {
        r.inFlag = true;
        r.flagName = attribute(attributes, "name");
        r.states.clear();
    } else if (r.depth == 3 && r.inFlag && std::strcmp(name, "State") == 0) {
        // "img" is accepted and not used.
        auto state = std::make_unique<QuorFlagStateDesc>();
        // A missing attribute comes back as empty text, which setValue turns into 0.
        state->setValue(attribute(attributes, "value"));
        state->setText(attribute(attributes, "text"));
        state->setFgColor(attribute(attributes, "fgcolor"));
        state->setBgColor(attribute(attributes, "bgcolor"));
        // The pointer must be taken before the move empties state. When a value occurs twice in a
        // flag, the later state wins the entry, and the earlier one stays in pending.
        r.states[state->getValue()] = state.get();
        r.pending.push_back(std::move(state));
    }
}

void XMLCALL onEnd(void* user, const XML_Char*)
{
    Reader& r = *static_cast<Reader*>(user);
    // The depth is lowered only after this test, so a closing element is seen at the same depth as
    // its start.
    if (r.depth == 2 && r.inFlag) {
        r.flags.emplace_back(r.flagName, r.states);
        r.inFlag = false;
    }
    --r.depth;
}

// Parses the whole input; false on any XML error or a stop.
bool feed(XML_Parser parser, const char* bytes, size_t length)
{
    constexpr size_t CHUNK = 1 << 20;
    // The body runs at least once, so empty input still reaches Expat as a final piece and fails
    // for lack of a root element. Input of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with only the
    // third marked as last.
    do {
        const size_t n = length < CHUNK ? length : CHUNK;
        const bool last = n == length;
        if (XML_Parse(parser, bytes, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            return false;
        }
        bytes += n;
        length -= n;
    } while (length > 0);
    return true;
}

} // namespace

QuorFlagDescParser::QuorFlagDescParser() = default;

QuorFlagDescParser::~QuorFlagDescParser() = default;

bool QuorFlagDescParser::parse(const wxString& path)
{
    if (m_data == nullptr) {
        return false;
    }
    std::string bytes;
    if (!ParserBase::readFile(path, bytes)) {
        return false;
    }
    return parseBytes(bytes.data(), bytes.size());
}

bool QuorFlagDescParser::parseBytes(const char* bytes, size_t length)
{
    if (m_data == nullptr) {
        return false;
    }
    Reader r;
    r.parser = XML_ParserCreate(nullptr);
    if (r.parser == nullptr) {
        return false;
    }
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, onStart, onEnd);
    const bool ok = feed(r.parser, bytes, length) && !r.badRoot;
    XML_ParserFree(r.parser);
    if (!ok) {
        return false;
    }
    for (auto& state : r.pending) {
        m_data->adoptState(std::move(state));
    }
    // For a repeated flag name the last entry in the file replaces the earlier ones.
    for (const auto& flag : r.flags) {
        m_data->setFlagStates(flag.first, flag.second);
    }
    return true;
}
