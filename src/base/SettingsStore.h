#pragma once

#include <wx/fileconf.h>

#include <memory>
#include <string>

class wxInputStream;

// The toolkit's settings object over a settings text, which it keeps line
// by line: comments, unknown lines and the order of the lines survive a
// save. Values are taken as they stand ("$HOME" is no variable).
//
// A hand-edited text may repeat a group or a key. The toolkit reads the
// last value of a repeated key and writes changes into that line, but a
// group or key it deletes takes only its last line along: the others would
// bring it back at the next start, or, once lines are written around them,
// turn up in another group. The text this store saves after a delete
// reads back as the store.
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

    // The keys written since the last call that the store did not take (a
    // key the file marks fixed, "!key=..."), one a line; empty for none.
    wxString takeUnwritten();

protected:
    // A write the toolkit ignores (it only warns) is a failed write.
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;

private:
    SettingsStore(wxInputStream& in, bool repeats);

    // Drops from copy, in group and below it, the last line of each key
    // and group that reads otherwise than in the store; true when one went.
    bool dropLeftovers(wxFileConfig& copy, const wxString& group) const;

    bool m_repeats;
    bool m_deleted = false; // a group or key deleted from a text with repeats
    wxString m_unwritten;
};
