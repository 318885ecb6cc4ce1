#pragma once

#include <wx/fileconf.h>

// A settings object that counts the calls that can change what it saves,
// so that a save can tell it holds nothing new. A write of the value a key
// already holds changes nothing and is not counted.
class TrackedFileConfig : public wxFileConfig
{
public:
    TrackedFileConfig(wxInputStream& in, const wxMBConv& conv) : wxFileConfig(in, conv) {}

    unsigned long changes() const { return m_changes; }

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

protected:
    // Long, double, bool and binary values are written through here too.
    bool DoWriteString(const wxString& key, const wxString& value) override;

private:
    unsigned long m_changes = 0;
    wxString m_old; // the value a write replaces
};
