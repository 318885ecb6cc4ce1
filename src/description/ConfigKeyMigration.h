#pragma once

#include <wx/string.h>

class FirmwareConfig;

// Gives configuration keys new names, as a newer firmware calls its
// members: the renamed key carries the migrated value everywhere the model
// is read from (the saved scalar lines, the upload list, the comparison
// with the unit and the values), in the old key's place. Counts the
// renamings until the next save.
class ConfigKeyMigration
{
public:
    explicit ConfigKeyMigration(FirmwareConfig& config) : m_config(config) {}

    // value is clamped to 0..255.
    void replaceKey(const wxString& oldKey, const wxString& newKey, int value);
    void addReplaceCount(int count) { m_replaceCount += count; }
    int getReplaceCount() const { return m_replaceCount; }
    void resetReplaceCount() { m_replaceCount = 0; }

private:
    FirmwareConfig& m_config;
    int m_replaceCount = 0;
};
