#include "base/ConfigHelper.h"

#include "base/AtomicFile.h"
#include "base/DirHelper.h"
#include "base/FileBytes.h"
#include "base/Logger.h"
#include "base/SerialConfig.h"
#include "base/TrackedFileConfig.h"

#include <wx/log.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <memory>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

// One settings object with what its file holds as far as this program
// knows: the bytes last read or written and the file's identity then.
struct Slot
{
    std::unique_ptr<TrackedFileConfig> config;
    bool readable = true;
    std::string onDisk;
    bool known = false; // onDisk and stamp describe the file
    struct stat stamp = {};
    // The object saves as onDisk for as long as its change count stays.
    bool synced = false;
    unsigned long changes = 0;
    // The file's name and its conversion for the system calls, kept: a
    // project's file list saves once per type.
    wxString path;
    wxCharBuffer native;
    const char* nativeName(const wxString& name)
    {
        if (!native.data() || name != path) {
            path = name;
            native = name.fn_str();
        }
        return native;
    }
};

Slot& slot(int index)
{
    static Slot slots[2];
    return slots[index];
}

// The file is the one last read or written, not replaced or touched since.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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
    wxGetEnv(ConfigHelper::ECU_PORT_VARIABLE, &port);
    return port.Trim().Trim(false);
}

// The settings object parsed from bytes (UTF-8) saves them back as they
// are: it keeps every line that is not empty as it was read and saves
// each with a line feed after it, so the text must hold no empty line and
// no carriage return, and end in a line feed.
bool savesAsRead(const std::string& bytes)
{
    return bytes.empty() || (bytes.front() != '\n' && bytes.back() == '\n' &&
                             bytes.find('\r') == std::string::npos && bytes.find("\n\n") == std::string::npos);
}

// Reads the settings file at path, created empty first when create is
// set and it is missing; with a slot, notes there what the file held and
// its identity, and that the object saves as the file is when it does.
std::unique_ptr<TrackedFileConfig> readSettings(const wxString& path, bool& readable, Slot* known,
                                                bool create = false)
{
    readable = true;
    std::string bytes;
    // The name converted once for every call below.
    const wxCharBuffer file = path.fn_str();
    struct stat st;
    bool exists = ::stat(file, &st) == 0;
    if (!exists && create) {
        ConfigHelper::createIfMissing(path);
        exists = ::stat(file, &st) == 0;
    }
    if (exists) {
        // Not a regular file (a pipe would block the start-up): unreadable.
        // The identity noted is that of the file read.
        bool tooLarge = false;
        const bool read = FileBytes::read(file, bytes, std::numeric_limits<size_t>::max(), tooLarge, &st);
        if (!read) {
            Logger::log(Logger::ERROR, "ConfigHelper::readSettingsFile() cannot read %s", path);
            readable = false;
            bytes.clear();
        } else if (known) {
            known->onDisk = bytes;
            known->stamp = st;
            known->known = true;
        }
    }
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty()) {
        Logger::log(Logger::WARNING, "ConfigHelper::readSettingsFile() %s is not UTF-8, read as ISO-8859-1",
                    path);
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
        const wxScopedCharBuffer utf8 = text.utf8_str();
        bytes.assign(utf8.data(), utf8.length());
    }
    auto config = std::make_unique<TrackedFileConfig>(text);
    if (config->hasRepeats()) {
        // Kept as written: a save changes only the lines of what it writes.
        Logger::log(Logger::WARNING,
                    "ConfigHelper::readSettingsFile() %s repeats a group or key; the last value of each "
                    "key is read",
                    path);
    }
    // The first save after a start then needs no look at the whole text.
    if (known && known->known && known->onDisk == bytes && savesAsRead(bytes)) {
        known->synced = true;
        known->changes = config->changes();
    }
    return config;
}

} // namespace

void ConfigHelper::openConfig(int index)
{
    if (!validIndex(index)) {
        return;
    }
    const wxString path = getConfigFile(index);
    Slot& s = slot(index);
    s.known = false;
    s.synced = false;
    s.config = readSettings(path, s.readable, &s, true);
}

std::unique_ptr<TrackedFileConfig> ConfigHelper::readSettingsFile(const wxString& path, bool& readable)
{
    return readSettings(path, readable, nullptr);
}

bool ConfigHelper::writeSettingsFile(TrackedFileConfig& config, const wxString& path)
{
    std::string bytes;
    config.save(bytes);
    return AtomicFile::write(path, bytes);
}

bool ConfigHelper::isReadable(int index)
{
    return validIndex(index) && slot(index).readable;
}

wxConfigBase* ConfigHelper::getConfig(int index)
{
    return validIndex(index) ? slot(index).config.get() : nullptr;
}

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
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
    }
}

bool ConfigHelper::saveConfig(int index)
{
    if (!validIndex(index) || !slot(index).config) {
        return false;
    }
    Slot& s = slot(index);
    const wxString path = getConfigFile(index);
    if (!s.readable) {
        Logger::log(Logger::ERROR, "ConfigHelper::saveConfig() %s could not be read, not saving over it",
                    path);
        return false;
    }
    // A file that already holds these settings is left alone: loading a
    // project's file list saves once per type, and a rewrite costs a sync.
    const char* file = s.nativeName(path);
    struct stat now;
    const bool unchanged = s.known && ::stat(file, &now) == 0 && sameFile(now, s.stamp);
    if (unchanged && s.synced && s.changes == s.config->changes()) {
        return true;
    }
    std::string bytes;
    s.config->save(bytes);
    const bool written = (unchanged && bytes == s.onDisk) || AtomicFile::write(path, bytes);
    if (!written) {
        Logger::log(Logger::ERROR, "ConfigHelper::saveConfig() cannot write %s", path);
        return false;
    }
    if (!unchanged || bytes != s.onDisk) {
        s.onDisk = std::move(bytes);
        s.known = ::stat(file, &s.stamp) == 0;
    }
    s.synced = true;
    s.changes = s.config->changes();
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
        if (!c->Read("baudrate", &baudText) || !baudText.Trim().Trim(false).ToLong(&baud)) {
            baud = 9600;
        }
    } else if (c) {
        c->SetPath("/");
    }
    config->setPort(port);
    config->setBaudrate(static_cast<int>(baud));
}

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
    c->SetPath(previous.empty() ? wxString("/") : previous);
    return value;
}

wxString ConfigHelper::getDevicePath()
{
    return "/devices/" + readString("/", "defaultDevice", "n3");
}

wxString ConfigHelper::readDeviceString(const wxString& key, const wxString& defaultValue)
{
    return readString(getDevicePath(), key, defaultValue);
}

void ConfigHelper::forEachGroup(wxConfigBase& config,
                                const std::function<void(const wxString& path)>& visit)
{
    // Iterative: a hand-written "[a/a/a/...]" nests as deep as it is long.
    // Wide literals: a narrow one goes through the C library's converter,
    // and an allocation, on every use.
    std::vector<wxString> paths{L"/"};
    while (!paths.empty()) {
        const wxString path = paths.back();
        paths.pop_back();
        config.SetPath(path);
        visit(path);
        // Each path change splits the whole path: none when the visit
        // left the path where it was.
        if (config.GetPath() != (path == L"/" ? wxString() : path)) {
            config.SetPath(path);
        }
        const wxString prefix = path == L"/" ? path : path + L"/";
        const size_t first = paths.size();
        wxString name;
        long index = 0;
        for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index)) {
            paths.push_back(prefix + name);
        }
        std::reverse(paths.begin() + first, paths.end());
    }
    config.SetPath(L"/");
}

void ConfigHelper::closeAll()
{
    // Swapped out, so that nothing of the slots' memory stays behind.
    for (int index : {MAIN, GUI}) {
        Slot closed;
        std::swap(slot(index), closed);
    }
}
