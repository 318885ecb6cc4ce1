#include "projects/ConfigFile.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "base/SettingsText.h"
#include "base/TrackedFileConfig.h"
#include "projects/SettingsGroup.h"

#include <wx/filename.h>

#include <climits>
#include <cstdlib>

struct ConfigFile::Shared
{
    wxString path;
    std::unique_ptr<TrackedFileConfig> config;
    bool readable = true;
};

namespace {

wxString canonicalPath(const wxString& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.fn_str(), resolved)) {
        return wxString(resolved, *wxConvFileName);
    }
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

} // namespace

// Stores over one file find each other by the file's canonical path.
std::map<wxString, std::weak_ptr<ConfigFile::Shared>>& ConfigFile::openFiles()
{
    static std::map<wxString, std::weak_ptr<Shared>> files;
    return files;
}

ConfigFile::ConfigFile(const wxString& fileName) : m_fileName(fileName)
{
    Logger::log(Logger::MESSAGE, "ConfigFile::ConfigFile() fileName: %s", m_fileName);
    Load();
}

ConfigFile::~ConfigFile() = default;

int ConfigFile::Load()
{
    if (!m_config) {
        attach();
    }
    if (!wxFileName::FileExists(m_fileName)) {
        Logger::log(Logger::ERROR, "ConfigFile::Load() cannot create %s", m_fileName);
        return 0;
    }
    if (!(m_shared ? m_shared->readable : ConfigHelper::isReadable(m_helperIndex))) {
        Logger::log(Logger::ERROR, "ConfigFile::Load() %s could not be read", m_fileName);
        return 0;
    }
    return 1;
}

void ConfigFile::attach()
{
    ConfigHelper::createIfMissing(m_fileName);
    // Resolved only when needed: each resolution walks the file system.
    wxString canonical;
    const auto canonicalName = [&]() -> const wxString& {
        if (canonical.empty()) {
            canonical = canonicalPath(m_fileName);
        }
        return canonical;
    };
    for (int index : {ConfigHelper::MAIN, ConfigHelper::GUI}) {
        auto* config = dynamic_cast<TrackedFileConfig*>(ConfigHelper::getConfig(index));
        if (!config) {
            continue;
        }
        const wxString file = ConfigHelper::getConfigFile(index);
        if (file == m_fileName || canonicalPath(file) == canonicalName()) {
            m_config = config;
            m_helperIndex = index;
            return;
        }
    }
    auto& files = openFiles();
    for (auto it = files.begin(); it != files.end();) {
        it = it->second.expired() ? files.erase(it) : std::next(it);
    }
    m_shared = files[canonicalName()].lock();
    if (!m_shared) {
        m_shared = std::make_shared<Shared>();
        m_shared->path = m_fileName;
        m_shared->config = ConfigHelper::readSettingsFile(m_fileName, m_shared->readable);
        files[canonicalName()] = m_shared;
    }
    m_config = m_shared->config.get();
}

int ConfigFile::Save()
{
    if (m_helperIndex >= 0) {
        return ConfigHelper::saveConfig(m_helperIndex) ? 1 : 0;
    }
    if (!m_shared) {
        return 0;
    }
    if (!m_shared->readable) {
        Logger::log(Logger::ERROR, "ConfigFile::Save() %s could not be read, not saving over it",
                    m_shared->path);
        return 0;
    }
    if (!ConfigHelper::writeSettingsFile(*m_shared->config, m_shared->path)) {
        Logger::log(Logger::ERROR, "ConfigFile::Save() cannot write %s", m_shared->path);
        return 0;
    }
    return 1;
}

void ConfigFile::SetPath(const wxString& path)
{
    m_path = SettingsText::groupPath(m_path, path);
}

const wxString& ConfigFile::GetPath()
{
    return m_path;
}

bool ConfigFile::enterForRead(SettingsGroup& group)
{
    // A walk through the entries enters the same group twice per entry.
    if (m_config && m_config->changes() == m_foundAt && m_path == m_foundPath) {
        return group.create(m_path); // it is there: entering creates nothing
    }
    if (!group.enter(m_path)) {
        return false;
    }
    m_foundPath = m_path;
    m_foundAt = m_config->changes();
    return true;
}

bool ConfigFile::Read(const wxString& key, wxString* value)
{
    SettingsGroup group(m_config);
    return enterForRead(group) && group.read(key, value);
}

bool ConfigFile::Write(const wxString& key, const wxString& value)
{
    SettingsGroup group(m_config);
    return group.create(m_path) && m_config->Write(key, value);
}

size_t ConfigFile::GetNumberOfEntries(bool recursive)
{
    SettingsGroup group(m_config);
    return enterForRead(group) ? m_config->GetNumberOfEntries(recursive) : 0;
}

bool ConfigFile::GetFirstEntry(wxString& name, long& index)
{
    SettingsGroup group(m_config);
    return enterForRead(group) && m_config->GetFirstEntry(name, index);
}

bool ConfigFile::GetNextEntry(wxString& name, long& index)
{
    SettingsGroup group(m_config);
    return enterForRead(group) && m_config->GetNextEntry(name, index);
}

int ConfigFile::Reserved()
{
    return 0;
}
