#pragma once

#include "description/ConditionMap.h"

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
    // null observer: no progress. Never fails towards the caller.
    static void parseMTConfigData(ConditionMap* conditions, ObserverBase* observer);
    // Null before the first parse.
    static MTConfigData* getMTConfigData();
};
