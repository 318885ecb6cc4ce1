#pragma once

class QuorFlagDescData;

// The process-wide flag descriptions.
class QuorFlagConfigHelper
{
public:
    QuorFlagConfigHelper() = delete;

    // Installs a new, empty QuorFlagDescData at once, then reads the file
    // of the device setting "flagFile" (default "QuorFlagDesc.xml") from
    // the config folder into it. False when the file could not be read;
    // the empty data stays. Earlier data is kept alive for its users.
    static bool load();
    // Null before the first load.
    static QuorFlagDescData* getFlagDescData();
};
