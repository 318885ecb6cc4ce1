#pragma once

#include "firmware/FirmwareConfigMgr.h"

#include <wx/string.h>

#include <memory>
#include <string>

// Reads ConfigCriteria.xml into a FirmwareConfigMgr: a root
// "ConfigCriteria" holding "Config" elements (name, expression), each
// holding "CriteriaRange" elements (type, minValue, maxValue, expression).
class ConfigCriteriaParser
{
public:
    // A criteria file is small; a larger file is refused unread.
    static constexpr size_t MAX_FILE_SIZE = 16 * 1024 * 1024;

    // Creates an empty manager, which lives as long as the parser.
    ConfigCriteriaParser();
    virtual ~ConfigCriteriaParser();
    ConfigCriteriaParser(const ConfigCriteriaParser&) = delete;
    ConfigCriteriaParser& operator=(const ConfigCriteriaParser&) = delete;

    // True when the file was read; a missing, malformed or foreign file
    // adds nothing and is logged.
    bool parse(const wxString& path);
    // The same for the file's bytes.
    bool parseBytes(const std::string& bytes);
    FirmwareConfigMgr* getConfigMgr() const { return m_configMgr.get(); }

    // The longest leading part of text that forms a decimal number, 0
    // without one ("12abc" gives 12, "abc" 0).
    static double leadingNumber(const wxString& text);

private:
    std::unique_ptr<FirmwareConfigMgr> m_configMgr;
};
