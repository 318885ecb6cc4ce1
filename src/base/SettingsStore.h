#pragma once

#include <wx/fileconf.h>

#include <memory>
#include <string>
#include <vector>

class wxInputStream;

// The toolkit's settings object over a settings text, which it keeps line
// by line: comments, unknown lines and the order of the lines survive a
// save. Values are taken as they stand ("$HOME" is no variable).
//
// A hand-edited text may repeat a group or a key. The toolkit reads the
// last value of a repeated key and writes changes into that line, but a
// group or key it deletes takes only its last line along: the others
// would bring it back at the next start. The text this store saves drops
// them too.
class SettingsStore : public wxFileConfig
{
public:
    // The text in UTF-8.
    static std::unique_ptr<SettingsStore> read(const std::string& utf8);

    bool hasRepeats() const { return m_repeats; }

    // The text as saved, in UTF-8: every line with a line feed after it.
    std::string savedText();

    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

private:
    SettingsStore(wxInputStream& in, bool repeats);

    // A group, or a key of it, deleted since the text was read.
    struct Deleted
    {
        wxString group; // its full path, "" for the root
        wxString key;   // empty for the group itself
    };
    // Full path of the group key names and the key's own name, as the
    // toolkit resolves them from the current group.
    std::pair<wxString, wxString> resolve(const wxString& key);
    // Drops from copy a line the toolkit left of what went; true when one went.
    bool dropLeftover(wxFileConfig& copy, const Deleted& deleted) const;
    bool dropLeftovers(wxFileConfig& copy, const wxString& group) const;

    bool m_repeats;
    std::vector<Deleted> m_deleted;
};
