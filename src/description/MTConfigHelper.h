#pragma once

#include "description/ConditionMap.h"

#include <wx/string.h>

#include <memory>

class MTConfigData;
class ObserverBase;

// The process-wide unit description.
class MTConfigHelper
{
public:
    MTConfigHelper() = delete;

    // Reads the ini file of the device setting "iniFile" (default
    // "dedor3.ini") from the config folder into a new global description
    // and builds its dependency graph. Null conditions: the defaults;
    // null observer: no progress. Never throws: a file that cannot be read
    // leaves an empty description, and the result is false.
    static bool parseMTConfigData(ConditionMap* conditions, ObserverBase* observer);
    // Null before the first parse.
    static MTConfigData* getMTConfigData();

    // Reads the ini file at path into a new description with its
    // dependency graph, as the process-wide one is read. Null when the file
    // cannot be read.
    static std::unique_ptr<MTConfigData>
    readMTConfigData(const wxString& path, ConditionMap* conditions, ObserverBase* observer);
};
