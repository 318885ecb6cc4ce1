/*
 * Holds two settings files in shared slots and moves serial-port settings between them and memory.
 * openConfig fills a slot; until then getConfig gives null, readers fall back to defaults and save
 * calls return false. Port settings pass through two long-lived SerialConfig objects: a get call
 * fills one, and the matching save call writes from it. The current group of a settings object is
 * shared state, so the order of SetPath calls matters.
 */
#include "base/ConfigHelper.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/SerialConfig.h"
#include "base/SettingsFile.h"
#include "base/SettingsStore.h"

#include <wx/utils.h>

#include <memory>

namespace {

// The index is not checked here: callers go through validIndex first, since anything but 0 or 1
// would reach past the array.
std::shared_ptr<SettingsFile>& slot(int index)
{
    static std::shared_ptr<SettingsFile> slots[2];
    return slots[index];
}

bool validIndex(int index)
{
    return index == ConfigHelper::MAIN || index == ConfigHelper::GUI;
}

SerialConfig& ecuConfig()
{
    static SerialConfig c;
    return c;
}

SerialConfig& gpsConfig()
{
    static SerialConfig c;
    return c;
}

// The ECU port the environment names for this run; empty for none.
wxString ecuPortOverride()
{
    wxString port;
    // An unset variable leaves port empty, and trimming both ends makes a blank value count as
    // unset too.
    wxGetEnv(ConfigHelper::ECU_PORT_VARIABLE, &port);
    return port.Trim().Trim(false);
}

} // namespace

void ConfigHelper::openConfig(int index)
{
    if (validIndex(index)) {
        // Stores over the same file (the settings windows') share this copy.
        slot(index) = SettingsFile::reopen(getConfigFile(index));
    }
}

// Also false for an unknown index and for a slot openConfig has not filled.
bool ConfigHelper::isReadable(int index)
{
    return validIndex(index) && slot(index) && slot(index)->isReadable();
}

wxConfigBase* ConfigHelper::getConfig(int index)
{
    return validIndex(index) && slot(index) ? &slot(index)->config() : nullptr;
}

// With the base folder /base, MAIN gives /base/config/orvex.cfg. DirHelper::init must have run, or
// the folder part is empty; an unknown index gives the folder alone.
wxString ConfigHelper::getConfigFile(int index)
{
    const wxString dir = DirHelper::getDir(DIR_CONFIG, true);
    Logger::log(Logger::MESSAGE, "ConfigHelper::getConfigFile() current dir: %s", dir);
    switch (index) {
    case MAIN:
        return dir + L"orvex.cfg";
    case GUI:
        return dir + L"gui.cfg";
    default:
        return dir;
    }
}

void ConfigHelper::createIfMissing(const wxString& path)
{
    SettingsFile::createIfMissing(path);
}

bool ConfigHelper::saveConfig(int index)
{
    if (!validIndex(index) || !slot(index)) {
        return false;
    }
    SettingsFile& file = *slot(index);
    if (!file.isReadable()) {
        Logger::log(Logger::ERROR, "ConfigHelper::saveConfig() %s could not be read, not saving over it",
                    file.path());
        return false;
    }
    if (!file.save()) {
        Logger::log(Logger::ERROR, "ConfigHelper::saveConfig() cannot write %s: %s", file.path(), file.failure());
        return false;
    }
    return true;
}

void ConfigHelper::loadSerialConfig(const wxString& group, SerialConfig* config)
{
    wxConfigBase* c = getConfig(MAIN);
    wxString port = "COM1";
    long baud = 9600;
    // Entering a group creates it, empty, among the object's groups: a
    // read must leave the settings as the file has them, so a group the
    // file lacks gives the defaults and the current group is the root.
    if (c && (group == "/" || c->HasGroup(group))) {
        c->SetPath(group);
        port = c->Read("port", "COM1");
        wxString baudText;
        // The reset matters because a failed conversion may still have changed baud. " 19200 " is
        // trimmed and gives 19200, while "fast" gives 9600.
        if (!c->Read("baudrate", &baudText) || !baudText.Trim().Trim(false).ToLong(&baud)) {
            baud = 9600;
        }
    } else if (c) {
        c->SetPath("/");
    }
    config->setPort(port);
    config->setBaudrate(static_cast<int>(baud));
}

// Each call refills the one shared object, so changes made to it but not saved are overwritten,
// also for holders of an earlier pointer.
SerialConfig* ConfigHelper::getEcuSerialConfig()
{
    loadSerialConfig("/", &ecuConfig());
    const wxString port = ecuPortOverride();
    if (!port.empty()) {
        ecuConfig().setPort(port);
        Logger::log(Logger::MESSAGE, "ConfigHelper::getEcuSerialConfig() port %s from %s for this run", port,
                    ECU_PORT_VARIABLE);
    }
    return &ecuConfig();
}

SerialConfig* ConfigHelper::getGpsSerialConfig()
{
    loadSerialConfig("/gps", &gpsConfig());
    return &gpsConfig();
}

bool ConfigHelper::saveEcuSerialConfig()
{
    wxConfigBase* c = getConfig(MAIN);
    if (!c) {
        return false;
    }
    // The port of this run only stays out of the file.
    const wxString port = ecuConfig().getPort();
    const wxString override = ecuPortOverride();
    // With the variable naming COM7, a port still at COM7 is skipped, while a port changed to COM3
    // is written.
    if (override.empty() || port != override) {
        c->Write("port", port);
    }
    c->Flush();
    return saveConfig(MAIN);
}

bool ConfigHelper::saveGpsSerialConfig()
{
    wxConfigBase* c = getConfig(MAIN);
    if (!c) {
        return false;
    }
    c->SetPath("/gps");
    c->Write("port", gpsConfig().getPort());
    c->Write("baudrate", static_cast<long>(gpsConfig().getBaudrate()));
    c->SetPath("/");
    c->Flush();
    return saveConfig(MAIN);
}

wxString ConfigHelper::readString(const wxString& group, const wxString& key,
                                  const wxString& defaultValue)
{
    wxConfigBase* c = getConfig(MAIN);
    if (!c) {
        return defaultValue;
    }
    const wxString previous = c->GetPath();
    c->SetPath(group);
    const wxString value = c->Read(key, defaultValue);
    // The caller's group is put back because others may rely on it; an empty saved path means the
    // root.
    c->SetPath(previous.empty() ? wxString("/") : previous);
    return value;
}

// Without a "defaultDevice" entry this gives "/devices/n3".
wxString ConfigHelper::getDevicePath()
{
    return "/devices/" + readString("/", "defaultDevice", "n3");
}

wxString ConfigHelper::readDeviceString(const wxString& key, const wxString& defaultValue)
{
    return readString(getDevicePath(), key, defaultValue);
}

// Drops only the references held here. Afterwards getConfig gives null until openConfig runs
// again, and pointers it returned earlier must no longer be used.
void ConfigHelper::closeAll()
{
    for (int index : {MAIN, GUI}) {
        slot(index).reset();
    }
}
