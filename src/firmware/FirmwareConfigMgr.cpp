/*
 * Evaluates range criteria and key renames against one configuration. Both validate and replace
 * first copy the configuration's values into m_values, which the parser reads through m_source, so
 * expressions work on a snapshot. validate leaves its outcome in the criteria themselves, and
 * getResultText later joins it with value texts looked up through the kept m_config pointer. The
 * configuration must therefore outlive that call.
 */
#include "firmware/FirmwareConfigMgr.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "description/FirmwareConfig.h"

const wxString FirmwareConfigMgr::RANGE_NOT_FOUND = "Range not found!";

FirmwareConfigMgr::FirmwareConfigMgr()
{
    // With primepOLD at 5 the expression yields 3, which replace stores under primep.
    m_renameRules.emplace_back("primepOLD", "primep", "primepOLD-2");
    // Set once: takeValues refills m_values in place, so m_source keeps pointing at the current
    // values.
    m_parser.setVariableData(&m_source);
}

FirmwareConfigMgr::~FirmwareConfigMgr() = default;

// The criterion must not be null, since validate dereferences every entry of the map.
void FirmwareConfigMgr::addCriteria(const wxString& name, std::unique_ptr<ConfigCriterion> criterion)
{
    m_names.Add(name);
    m_criteria[name] = std::move(criterion);
}

// The map keeps ownership; the pointer holds until addCriteria replaces that name.
const ConfigCriterion* FirmwareConfigMgr::getCriterion(const wxString& name) const
{
    const auto it = m_criteria.find(name);
    return it == m_criteria.end() ? nullptr : it->second.get();
}

bool FirmwareConfigMgr::takeValues(FirmwareConfig& config)
{
    // Without this, keys of an earlier configuration would still resolve in expressions.
    m_values.clear();
    for (const auto& kv : config.getValueHash()) {
        m_values[kv.first] = kv.second;
    }
    return !m_values.empty();
}

void FirmwareConfigMgr::validate(FirmwareConfig* config)
{
    m_config = config;
    Logger::logText(Logger::MESSAGE, "FirmwareConfigMgr::validate() START");
    if (!config || !takeValues(*config)) {
        Logger::logText(Logger::MESSAGE, "FirmwareConfigMgr::validate() configHash is EMPTY!");
        return;
    }
    // For the log only; a missing key shows as 0.
    const auto warmup = m_values.find("warmup_clt_range[0]");
    Logger::log(Logger::MESSAGE, "FirmwareConfigMgr::validate() warmup_clt_range[0]=%f",
                warmup == m_values.end() ? 0.0 : warmup->second);
    for (auto& entry : m_criteria) {
        validate(*entry.second);
    }
}

// The first matching range wins, so order matters: with ranges 0 to 10 and 10 to 20, a value of 10
// takes the first one's type.
void FirmwareConfigMgr::validate(ConfigCriterion& criterion)
{
    criterion.m_result = RANGE_NOT_FOUND;
    criterion.m_found = false;
    for (const CriteriaRange& range : criterion.m_ranges) {
        // A range's own expression overrides the criterion's; with neither, the range is skipped.
        const wxString& expression = range.m_expression.empty() ? criterion.m_expression : range.m_expression;
        if (expression.empty()) {
            continue;
        }
        const double value = m_parser.calculate(expression);
        Logger::log(Logger::MESSAGE, "FirmwareConfigMgr::validate() Symbol: %s Expr: %s, Value: %f", criterion.m_name,
                    expression, value);
        // Both bounds inclusive; a value that is no number never matches.
        if (range.m_minValue <= value && value <= range.m_maxValue) {
            Logger::log(Logger::MESSAGE, "FirmwareConfigMgr::validate() Criteria Range found: %s Type: %s",
                        criterion.m_name, range.m_type);
            criterion.m_result = range.m_type;
            criterion.m_found = true;
            m_rangeFound = true;
            return;
        }
    }
    Logger::log(Logger::MESSAGE, "FirmwareConfigMgr::validate() Criteria Range NOT found: %s", criterion.m_name);
}

wxString FirmwareConfigMgr::getResultText() const
{
    wxString text;
    for (const wxString& name : m_names) {
        const ConfigCriterion* criterion = getCriterion(name);
        if (!criterion || !criterion->m_found) {
            continue;
        }
        // Stays empty when the configuration is null or lacks the key; the line is still written.
        wxString value;
        if (m_config) {
            const auto it = m_config->getConfigHash().find(name);
            if (it != m_config->getConfigHash().end()) {
                value = it->second;
            }
        }
        text += "Config key: " + name + "=" + value + " Result: " + criterion->m_result + "\n";
    }
    return text;
}

void FirmwareConfigMgr::replace(FirmwareConfig* config)
{
    m_config = config;
    Logger::logText(Logger::MESSAGE, "FirmwareConfigMgr::replace() START");
    if (!config || !takeValues(*config)) {
        Logger::logText(Logger::MESSAGE, "FirmwareConfigMgr::replace() configHash is EMPTY!");
        return;
    }
    // Values are not taken again between rules, so each expression sees them as they were before
    // the first rename.
    for (const KeyRenameRule& rule : m_renameRules) {
        if (config->getConfigHash().find(rule.m_oldKey) == config->getConfigHash().end()) {
            continue;
        }
        config->addReplaceCount(1);
        const double value = m_parser.calculate(rule.m_expression);
        Logger::log(Logger::MESSAGE, "FirmwareConfigMgr::replace() old config: %s found decimal value: %f",
                    rule.m_oldKey, value);
        config->replaceKey(rule.m_oldKey, rule.m_newKey, Math::toInt32(value));
    }
}
