#pragma once

#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

// The sample description that the program ships, read from the source
// tree with its dependency graph built.
inline const wxString& sampleIniPath()
{
    static const wxString path = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini";
    return path;
}

struct ParsedSample
{
    MTConfigData config;
    wxArrayString warnings;

    explicit ParsedSample(ConditionMap* conditions = nullptr)
    {
        N3iniParser parser(conditions);
        parser.setMTConfigData(&config);
        EXPECT_EQ(parser.parse(sampleIniPath(), true), 0);
        warnings = parser.getWarnings();
        config.buildDependencyGraph();
    }
};

// Every switch of the default map turned the other way.
inline ConditionMap allSwitched()
{
    ConditionMap m;
    for (const char* c : {"12X12", "CELSIUS"}) {
        m[c] = false;
    }
    for (const char* c : {"HIGHBOOST", "NARROW_BAND_EGO", "VER2"}) {
        m[c] = true;
    }
    return m;
}
