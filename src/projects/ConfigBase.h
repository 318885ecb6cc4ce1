#pragma once

#include <wx/string.h>

// A key/value settings store with path groups, as the settings editor
// panels see it.
class ConfigBase
{
public:
    virtual ~ConfigBase() = default;

    // 1 on success, 0 on failure (with an error line).
    virtual int Save() = 0;
    virtual int Load() = 0;
    virtual void SetPath(const wxString& path) = 0;
    virtual const wxString& GetPath() = 0;
    // False, leaving value as it was, when the key is absent.
    virtual bool Read(const wxString& key, wxString* value) = 0;
    virtual bool Write(const wxString& key, const wxString& value) = 0;
    virtual size_t GetNumberOfEntries(bool recursive) = 0;
    virtual bool GetFirstEntry(wxString& name, long& index) = 0;
    virtual bool GetNextEntry(wxString& name, long& index) = 0;
    virtual int Reserved() = 0;
    // The file behind the store, for messages.
    virtual wxString GetFileName() const = 0;
};
