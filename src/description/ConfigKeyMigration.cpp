#include "description/ConfigKeyMigration.h"

#include "base/Logger.h"
#include "description/FirmwareConfig.h"

#include <algorithm>

void ConfigKeyMigration::replaceKey(const wxString& oldKey, const wxString& newKey, int value)
{
    if (value < 0) {
        Logger::log(Logger::WARNING, "FirmwareConfig::replaceKey() value < 0");
        value = 0;
    } else if (value > 255) {
        Logger::log(Logger::WARNING, "FirmwareConfig::replaceKey() value > 255");
        value = 255;
    }
    const wxString text = ConfigKeyValues::byteText(static_cast<unsigned int>(value));
    FirmwareConfig& c = m_config;

    c.m_configHash.erase(oldKey);
    c.m_configHash[newKey] = text;
    // Every line of the old key now saves under the new one.
    int renamed = 0;
    for (wxString& key : c.m_configKeys) {
        if (key == oldKey) {
            key = newKey;
            ++renamed;
        }
    }
    if (renamed == 0) {
        Logger::log(Logger::ERROR, "FirmwareConfig::replaceKey() key: %s NOT FOUND", oldKey);
    }
    if (oldKey != newKey && renamed > 0) {
        // One entry per line, as when the lines were read.
        auto& extra = c.m_extraKeys;
        extra.erase(std::remove(extra.begin(), extra.end(), oldKey), extra.end());
        if (c.headerPosition(newKey) < 0) {
            extra.insert(extra.end(), static_cast<size_t>(renamed), newKey);
        }
    }

    // The upload list and the comparison read every key: the new key takes
    // the old key's place there, so the migrated value is sent.
    c.m_keyValues.rename(oldKey, newKey, text);
    c.m_valueHash.erase(oldKey);
    c.m_valueHash[newKey] = value;
}
