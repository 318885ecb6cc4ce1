#pragma once

#include "expr/RPNParser.h"
#include "expr/TextHash.h"
#include "expr/VariableDataDH.h"
#include "firmware/ConfigCriterion.h"
#include "firmware/KeyRenameRule.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <vector>

class FirmwareConfig;

// Checks a configuration against the criteria of ConfigCriteria.xml and
// carries settings whose key changed over to their new key. Expressions
// see every scalar of the configuration, its value text read as hex.
class FirmwareConfigMgr
{
public:
    // Text of a criterion no range of which holds.
    static const wxString RANGE_NOT_FOUND;

    // No criteria; the one rename rule "primepOLD" -> "primep" = primepOLD-2.
    FirmwareConfigMgr();
    virtual ~FirmwareConfigMgr();
    FirmwareConfigMgr(const FirmwareConfigMgr&) = delete;
    FirmwareConfigMgr& operator=(const FirmwareConfigMgr&) = delete;

    // Lists the name and maps it to the criterion, which replaces an
    // earlier one of that name.
    void addCriteria(const wxString& name, std::unique_ptr<ConfigCriterion> criterion);
    // Sets every criterion's result and found flag; a configuration
    // without scalars changes nothing.
    void validate(FirmwareConfig* config);
    // "Config key: name=value Result: type\n" per listed name (repeats
    // included) whose criterion found a range.
    wxString getResultText() const;
    // Whether any validation found a range; never cleared.
    bool isRangeFound() const { return m_rangeFound; }
    // Applies the rename rules to the configuration.
    void replace(FirmwareConfig* config);

    const wxArrayString& getNames() const { return m_names; }
    const ConfigCriterion* getCriterion(const wxString& name) const;
    const std::vector<KeyRenameRule>& getRenameRules() const { return m_renameRules; }

private:
    // Makes a copy of the configuration's values the expressions' source;
    // false when it has none.
    bool takeValues(FirmwareConfig& config);
    void validate(ConfigCriterion& criterion);

    std::unordered_map<wxString, std::unique_ptr<ConfigCriterion>, TextHash> m_criteria;
    wxArrayString m_names;
    RPNParser m_parser;
    FirmwareConfig* m_config = nullptr;
    std::vector<KeyRenameRule> m_renameRules;
    bool m_rangeFound = false;
    VariableValueMap m_values;
    VariableDataDH m_source{&m_values};
};
