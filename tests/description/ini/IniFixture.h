#pragma once

#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

// An ini text written to a real file and read into a fresh description.
struct ParsedIni
{
    std::unique_ptr<MTConfigData> config = std::make_unique<MTConfigData>();
    wxArrayString warnings;
};

inline ParsedIni parseIni(const std::string& text, ConditionMap* conditions = nullptr)
{
    TempDir dir;
    ParsedIni result;
    N3iniParser parser(conditions);
    parser.setMTConfigData(result.config.get());
    parser.parse(dir.write("test.ini", text), true);
    result.warnings = parser.getWarnings();
    return result;
}
