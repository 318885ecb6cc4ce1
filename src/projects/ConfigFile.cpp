/*
 * Presents a shared in-memory settings file as a key/value store with a current group of its own.
 * Each access enters that group for the length of one call: reading a missing group yields false
 * or 0, while Write creates it. Changes stay in memory until Save.
 */
#include "projects/ConfigFile.h"

#include "base/Logger.h"
#include "base/SettingsFile.h"
#include "base/SettingsStore.h"
#include "base/SettingsText.h"
#include "projects/SettingsGroup.h"

#include <wx/filename.h>

ConfigFile::ConfigFile(const wxString& fileName) : m_fileName(fileName)
{
    Logger::log(Logger::MESSAGE, "ConfigFile::ConfigFile() fileName: %s", m_fileName);
    Load();
}

ConfigFile::~ConfigFile() = default;

int ConfigFile::Load()
{
    // Attached once and before the checks, because the other methods use m_file without testing
    // it, also when Load has returned 0. A later Load repeats only the checks.
    if (!m_file) {
        m_file = SettingsFile::shared(m_fileName);
    }
    if (!wxFileName::FileExists(m_fileName)) {
        Logger::log(Logger::ERROR, "ConfigFile::Load() cannot create %s", m_fileName);
        return 0;
    }
    if (!m_file->isReadable()) {
        Logger::log(Logger::ERROR, "ConfigFile::Load() %s could not be read", m_fileName);
        return 0;
    }
    return 1;
}

int ConfigFile::Save()
{
    // Tested again here because the constructor drops Load's result, so a store over an unreadable
    // file can exist and be asked to save.
    if (!m_file->isReadable()) {
        Logger::log(Logger::ERROR, "ConfigFile::Save() %s could not be read, not saving over it",
                    m_file->path());
        return 0;
    }
    if (!m_file->save()) {
        Logger::log(Logger::ERROR, "ConfigFile::Save() cannot write %s: %s", m_file->path(), m_file->failure());
        return 0;
    }
    return 1;
}

void ConfigFile::SetPath(const wxString& path)
{
    // Whether the group exists is not checked; a missing one shows up as empty reads.
    m_path = SettingsText::groupPath(m_path, path);
}

const wxString& ConfigFile::GetPath()
{
    return m_path;
}

bool ConfigFile::Read(const wxString& key, wxString* value)
{
    SettingsGroup g(&m_file->config());
    return g.enter(m_path) && g.read(key, value);
}

bool ConfigFile::Write(const wxString& key, const wxString& value)
{
    SettingsGroup g(&m_file->config());
    return g.create(m_path) && m_file->config().Write(key, value);
}

size_t ConfigFile::GetNumberOfEntries(bool recursive)
{
    SettingsGroup g(&m_file->config());
    return g.enter(m_path) ? m_file->config().GetNumberOfEntries(recursive) : 0;
}

bool ConfigFile::GetFirstEntry(wxString& name, long& index)
{
    SettingsGroup g(&m_file->config());
    return g.enter(m_path) && m_file->config().GetFirstEntry(name, index);
}

bool ConfigFile::GetNextEntry(wxString& name, long& index)
{
    SettingsGroup g(&m_file->config());
    // The group is entered anew at each step, so the position lives in index alone: the caller
    // keeps index, and the path, unchanged between calls.
    return g.enter(m_path) && m_file->config().GetNextEntry(name, index);
}

int ConfigFile::Reserved()
{
    return 0;
}
