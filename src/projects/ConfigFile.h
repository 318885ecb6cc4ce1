#pragma once

#include "projects/ConfigBase.h"

#include <memory>

class SettingsFile;

// A settings store over one settings file. There is one in-memory copy
// per file, so no store's save can undo another's: a store over one of
// the two program settings files works on the copy the program opened,
// any other file is held once for every store open on it. The file is
// read when the first user attaches and written whole, atomically, by
// Save. A file that exists but could not be read is never saved over.
//
// Each store keeps its own current group, so stores over one file never
// move each other's paths; reads create no groups.
class ConfigFile : public ConfigBase
{
public:
    explicit ConfigFile(const wxString& fileName);
    ~ConfigFile() override;
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    int Save() override;
    int Load() override;
    void SetPath(const wxString& path) override;
    const wxString& GetPath() override;
    bool Read(const wxString& key, wxString* value) override;
    bool Write(const wxString& key, const wxString& value) override;
    size_t GetNumberOfEntries(bool recursive) override;
    bool GetFirstEntry(wxString& name, long& index) override;
    bool GetNextEntry(wxString& name, long& index) override;
    int Reserved() override;
    wxString GetFileName() const override { return m_fileName; }

private:
    const wxString m_fileName;
    std::shared_ptr<SettingsFile> m_file;
    wxString m_path = "/";
};
