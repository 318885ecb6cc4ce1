/*
 * Loads configuration criteria from XML: parse reads the file within the size limit and hands its
 * bytes to parseBytes, which checks the root element and then builds one criterion with its ranges
 * per "Config" element. Finished criteria go to the manager, which the parser owns. Repeated calls
 * add to the same manager. Range bounds pass through leadingNumber, so text after a number is
 * ignored.
 */
#include "firmware/ConfigCriteriaParser.h"

#include "base/Logger.h"
#include "expr/ParserBase.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace {

bool isDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// Digits from at on; the position after them.
size_t skipDigits(const wxString& text, size_t at)
{
    while (at < text.length() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

} // namespace

ConfigCriteriaParser::ConfigCriteriaParser() : m_configMgr(std::make_unique<FirmwareConfigMgr>())
{
}

ConfigCriteriaParser::~ConfigCriteriaParser() = default;

double ConfigCriteriaParser::leadingNumber(const wxString& text)
{
    size_t start = 0;
    while (start < text.length() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    size_t at = start;
    if (at < text.length() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const size_t intEnd = skipDigits(text, at);
    size_t end = intEnd;
    bool digits = intEnd > at;
    if (end < text.length() && text[end] == '.') {
        const size_t fracEnd = skipDigits(text, end + 1);
        // A digit on either side of the point is enough: "5." and ".5" are numbers, a lone "." is
        // not.
        digits = digits || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!digits) {
        return 0;
    }
    if (end < text.length() && (text[end] == 'e' || text[end] == 'E')) {
        size_t e = end + 1;
        if (e < text.length() && (text[e] == '+' || text[e] == '-')) {
            ++e;
        }
        const size_t expEnd = skipDigits(text, e);
        // The exponent counts only when it has digits: "2e3x" gives 2000, while "2e" and "2e+"
        // give 2.
        if (expEnd > e) {
            end = expEnd;
        }
    }
    double value = 0;
    // Locale-free: a criteria file reads the same everywhere.
    return text.Mid(start, end - start).ToCDouble(&value) ? value : 0;
}

bool ConfigCriteriaParser::parse(const wxString& path)
{
    std::string bytes;
    bool tooLarge = false;
    // On failure, tooLarge only tells the log line which reason to give.
    if (!ParserBase::readFile(path, bytes, MAX_FILE_SIZE, tooLarge)) {
        Logger::log(Logger::WARNING, "ConfigCriteriaParser::parse() cannot read \"%s\"%s", path,
                    tooLarge ? " (too large)" : "");
        return false;
    }
    if (!parseBytes(bytes)) {
        Logger::log(Logger::WARNING, "ConfigCriteriaParser::parse() \"%s\" holds no configuration criteria", path);
        return false;
    }
    return true;
}

bool ConfigCriteriaParser::parseBytes(const std::string& bytes)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxXmlDocument doc;
    // All checks come before the first addCriteria, so a refused file leaves the manager as it
    // was.
    if (bytes.empty() || !doc.Load(in) || !doc.GetRoot() || doc.GetRoot()->GetName() != "ConfigCriteria") {
        return false;
    }
    for (const wxXmlNode* config = doc.GetRoot()->GetChildren(); config; config = config->GetNext()) {
        // Text, comments and elements of other names are passed over, not treated as errors.
        if (config->GetType() != wxXML_ELEMENT_NODE || config->GetName() != "Config") {
            continue;
        }
        auto criterion = std::make_unique<ConfigCriterion>(config->GetAttribute("name"),
                                                           config->GetAttribute("expression"));
        for (const wxXmlNode* range = config->GetChildren(); range; range = range->GetNext()) {
            if (range->GetType() != wxXML_ELEMENT_NODE || range->GetName() != "CriteriaRange") {
                continue;
            }
            // A missing or non-numeric bound reads as 0. Ranges keep their file order, which
            // decides the result when they overlap.
            criterion->m_ranges.emplace_back(range->GetAttribute("type"),
                                             leadingNumber(range->GetAttribute("minValue")),
                                             leadingNumber(range->GetAttribute("maxValue")),
                                             range->GetAttribute("expression"));
        }
        // Copied first, because the criterion is moved away in the same call that needs its name.
        const wxString name = criterion->m_name;
        m_configMgr->addCriteria(name, std::move(criterion));
    }
    return true;
}
