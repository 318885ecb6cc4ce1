#include "base/ConfigHelper.h"

#include "base/AtomicFile.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/SerialConfig.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

std::unique_ptr<wxFileConfig>& slot(int index)
{
    static std::unique_ptr<wxFileConfig> configs[2];
    return configs[index];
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


} // namespace

void ConfigHelper::openConfig(int index)
{
    if (!validIndex(index)) {
        return;
    }
    const wxString path = getConfigFile(index);
    createIfMissing(path);
    // Built from the file's contents, not tied to the file: changes reach
    // the disk only through saveConfig.
    std::unique_ptr<wxFileConfig> config;
    wxFileInputStream in(path);
    if (in.IsOk()) {
        config = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    } else {
        Logger::log(Logger::ERROR, "ConfigHelper::openConfig() cannot read %s", path);
        wxMemoryInputStream empty("", 0);
        config = std::make_unique<wxFileConfig>(empty, wxConvUTF8);
    }
    // A value holding "$HOME" is a value, not a reference to the environment.
    config->SetExpandEnvVars(false);
    slot(index) = std::move(config);
}

wxConfigBase* ConfigHelper::getConfig(int index)
{
    return validIndex(index) ? slot(index).get() : nullptr;
}

wxString ConfigHelper::getConfigFile(int index)
{
    const wxString dir = DirHelper::getDir(DIR_CONFIG, true);
    Logger::log(Logger::MESSAGE, "ConfigHelper::getConfigFile() current dir: %s", dir);
    switch (index) {
    case MAIN:
        return dir + "orvex.cfg";
    case GUI:
        return dir + "gui.cfg";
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
    wxFileConfig* config = validIndex(index) ? slot(index).get() : nullptr;
    if (!config) {
        return false;
    }
    const wxString path = getConfigFile(index);
    wxMemoryOutputStream out;
    bool ok = config->Save(out, wxConvUTF8);
    if (ok) {
        const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
        const std::string bytes(static_cast<const char*>(buffer->GetBufferStart()),
                                buffer->GetIntPosition());
        ok = AtomicFile::write(path, bytes);
    }
    if (!ok) {
        Logger::log(Logger::ERROR, "ConfigHelper::saveConfig() cannot write %s", path);
    }
    return ok;
}

void ConfigHelper::loadSerialConfig(const wxString& group, SerialConfig* config)
{
    wxConfigBase* c = getConfig(MAIN);
    wxString port = "COM1";
    long baud = 9600;
    if (c) {
        c->SetPath(group);
        port = c->Read("port", "COM1");
        wxString baudText;
        if (!c->Read("baudrate", &baudText) || !baudText.Trim().Trim(false).ToLong(&baud)) {
            baud = 9600;
        }
    }
    config->setPort(port);
    config->setBaudrate(static_cast<int>(baud));
}

SerialConfig* ConfigHelper::getEcuSerialConfig()
{
    loadSerialConfig("/", &ecuConfig());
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
    c->Write("port", ecuConfig().getPort());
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

void ConfigHelper::closeAll()
{
    slot(MAIN).reset();
    slot(GUI).reset();
}
