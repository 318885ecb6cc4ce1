// ConfigCriteria.xml as a user may have edited it: read, validated against
// a fixed configuration and used for the key migration. Checks that every
// listed name has its criterion, that a found criterion's result is one of
// its ranges' types, that the result text has a line per found name, and
// that the migrated key always carries one byte the unit can take.
#include "support/FuzzCheck.h"
#include "support/WorkFolder.h"

#include "base/Logger.h"
#include "description/FirmwareConfig.h"
#include "firmware/ConfigCriteriaParser.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string g_header;

void buildConfig(FirmwareConfig& config)
{
    config.parseHeader(g_header);
    for (const char* line : {"alpha=1F", "beta=00", "primepOLD=1E", "gamma=FF", "warmup_clt_range[0]=05",
                             "j[0]=01 02 03"}) {
        config.parseLine(line);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    Logger::setNullSink();
    wxLog::EnableLogging(false);
    g_header = fuzzWorkFolder("criteria") + "/global.h";
    std::ofstream(g_header) << "struct config_t {\n uint8_t alpha;\n uint8_t beta;\n uint8_t primep;\n"
                               " uint8_t gamma;\n uint8_t warmup_clt_range[2];\n};\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) {
        return 0;
    }
    ConfigCriteriaParser parser;
    if (!parser.parseBytes(std::string(reinterpret_cast<const char*>(data), size))) {
        check(parser.getConfigMgr()->getNames().empty(), "a refused file adds no criterion");
        return 0;
    }
    FirmwareConfigMgr& mgr = *parser.getConfigMgr();
    FirmwareConfig config;
    buildConfig(config);
    mgr.validate(&config);

    size_t found = 0;
    for (const wxString& name : mgr.getNames()) {
        const ConfigCriterion* criterion = mgr.getCriterion(name);
        check(criterion != nullptr, "every listed name has its criterion");
        if (!criterion->m_found) {
            check(criterion->m_result == FirmwareConfigMgr::RANGE_NOT_FOUND, "no range, no result");
            continue;
        }
        ++found;
        bool isType = false;
        for (const CriteriaRange& range : criterion->m_ranges) {
            isType = isType || range.m_type == criterion->m_result;
        }
        check(isType, "a result is one of the ranges' types");
    }
    check(mgr.isRangeFound() == (found > 0), "the flag follows the criteria");
    const wxString text = mgr.getResultText();
    check(static_cast<size_t>(text.Freq('\n')) >= found, "a line per found name");

    mgr.replace(&config);
    const auto primep = config.getConfigHash().find("primep");
    check(primep != config.getConfigHash().end() && primep->second.length() == 2, "migrated to one byte");
    check(config.getConfigHash().count("primepOLD") == 0, "the old key is gone");
    config.printKeyValueHash(false);
    check(config.isUploadComplete(), "the migrated configuration uploads");
    return 0;
}
