/*
 * Builds MTConfigData objects for tests, from ini text or from the sample ini; each is parsed
 * first, then given its dependency graph, and belongs to the caller.
 */
#pragma once

#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

// A description read from ini text, with its dependency graph.
inline std::unique_ptr<MTConfigData> description(const std::string& text)
{
    TempDir dir;
    auto config = std::make_unique<MTConfigData>();
    N3iniParser parser;
    parser.setMTConfigData(config.get());
    parser.parse(dir.write("t.ini", text), true);
    config->buildDependencyGraph();
    return config;
}

inline const wxString& sampleIni()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const wxString path = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini";
    return path;
}

inline std::unique_ptr<MTConfigData> sampleDescription()
{
    auto config = std::make_unique<MTConfigData>();
    N3iniParser parser;
    parser.setMTConfigData(config.get());
    parser.parse(sampleIni(), true);
    config->buildDependencyGraph();
    return config;
}
