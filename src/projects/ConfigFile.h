#pragma once

#include "projects/ConfigBase.h"

#include <map>
#include <memory>

class SettingsGroup;
class TrackedFileConfig;

// A settings store over one settings file. There is one in-memory copy
// per file, so no store's save can undo another's: a store over one of
// the two program settings files works on ConfigHelper's object itself,
// any other file is held once for every store open on it. The file is
// read when the first store attaches and written whole, atomically, by
// Save. A file that exists but could not be read is never saved over.
//
// Each store keeps its own current group, so stores over one file never
// move each other's paths; reads create no groups. A store over a program
// settings file uses ConfigHelper's object, which lives until the process
// ends (tests close it only after their stores are gone).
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
    struct Shared;
    static std::map<wxString, std::weak_ptr<Shared>>& openFiles();
    // Finds or reads the one in-memory copy of the file.
    void attach();
    // Makes the store's group current for a read; false, creating
    // nothing, when it is missing.
    bool enterForRead(SettingsGroup& group);

    const wxString m_fileName;
    TrackedFileConfig* m_config = nullptr; // not owned
    int m_helperIndex = -1;           // the ConfigHelper file it works on, -1 for none
    std::shared_ptr<Shared> m_shared;
    wxString m_path = "/";
    // The group last found, and the object's change count then: only a
    // counted change (a delete or rename) takes a group away, so until
    // the count moves it is entered without looking it up again.
    wxString m_foundPath;
    unsigned long m_foundAt = 0;
};
