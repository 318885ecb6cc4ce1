#pragma once

#include <wx/confbase.h>

#include <memory>
#include <string>
#include <vector>

class wxMemoryBuffer;

// The settings text held as a settings object: groups, keys and values,
// with the text kept line by line so that comments, unknown lines and the
// order of the lines survive a save. It reads a text as wxFileConfig reads
// it and saves what wxFileConfig would save after the same calls, with a
// fraction of its allocations: a project's file list reads and saves the
// whole settings file several times over.
//
// It also counts the calls that can change what it saves, so that a save
// can tell it holds nothing new. A write of the value a key already holds
// changes nothing and is not counted.
class TrackedFileConfig : public wxConfigBase
{
public:
    // No lines.
    TrackedFileConfig();
    // The lines of text: a line ends at "\n", "\r\n" or "\r".
    explicit TrackedFileConfig(const wxString& text);
    ~TrackedFileConfig() override;

    TrackedFileConfig(const TrackedFileConfig&) = delete;
    TrackedFileConfig& operator=(const TrackedFileConfig&) = delete;

    unsigned long changes() const { return m_changes; }

    // True when the text read names a key twice in one group (as written,
    // whatever its case) or opens a group that exists already (a second
    // "[g]", or "[a]" after "[a/b]"). Such a text is read as the toolkit
    // reads it, the last value of a repeated key winning; a write changes
    // the line of that value, and a key or group deleted takes all its
    // lines with it.
    bool hasRepeats() const { return m_repeats; }

    // The text as saved, in UTF-8: every line with a line feed after it.
    void save(std::string& utf8) const;

    void SetPath(const wxString& path) override;
    const wxString& GetPath() const override { return m_path; }

    bool GetFirstGroup(wxString& name, long& index) const override;
    bool GetNextGroup(wxString& name, long& index) const override;
    bool GetFirstEntry(wxString& name, long& index) const override;
    bool GetNextEntry(wxString& name, long& index) const override;
    size_t GetNumberOfEntries(bool recursive = false) const override;
    size_t GetNumberOfGroups(bool recursive = false) const override;

    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;

    // Nothing to do: the object is tied to no file.
    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* value) const override;
    // Long, double, bool and binary values are written through here too.
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& value) override;

private:
    // Names, values and changed lines live in one buffer (m_heap), which
    // also holds the text read: an item is a span of it. A write appends;
    // what it replaces is dropped when the buffer is rebuilt.
    struct Span
    {
        size_t at = 0;
        size_t length = 0;
    };
    struct Line;
    struct Entry;
    struct Group;

    const wxChar* chars(Span s) const { return m_heap.data() + s.at; }
    Span append(const wxChar* text, size_t length);
    Span append(const wxString& text) { return append(text.wx_str(), text.length()); }
    // A name as a line holds it, appended to the buffer, which has room
    // for it first: the name is a span of it.
    void appendName(Span name);
    void dropped(Span s) { m_garbage += s.length; }
    // Rebuilds the buffer from the spans in use once most of it is unused.
    void compactIfWasteful();

    Group* newGroup(Span name, Group* parent);
    void parse();
    // The group path names (relative to the current one unless it starts
    // with "/"), its parts created when create is set, else null at the
    // first missing one; the path it resolves to is left in m_resolved.
    // With existed, tells whether the group was there before.
    Group* resolve(const wxChar* path, size_t length, bool create, bool* existed = nullptr);
    Group* resolve(const wxString& path, bool create, bool* existed = nullptr)
    {
        return resolve(path.wx_str(), path.length(), create, existed);
    }
    void buildPath(const wxChar* path, size_t length);
    Group* walk(bool create, bool* existed);
    bool readIn(const Group& group, const wxString& name, wxString* value) const;
    bool writeIn(const wxString& name, const wxString& value);
    wxString fullName(const Group& group) const;

    // The line list: lines live in m_lines and link by index; -1 is none.
    int insertLine(Span text, int after);
    void removeLine(int line);

    int groupLine(Group& group);
    int lastEntryLine(Group& group);
    int lastGroupLine(Group& group);
    void setLastEntry(Group& group, int line);
    void setValue(Group& group, Entry& entry, const wxString& value);
    Entry& addEntry(Group& group, Span name);
    // A key written as raw was read into the group before.
    bool keyRead(const Group& group, const wxChar* raw, size_t length) const;
    bool deleteEntry(Group& group, const wxString& name);
    void deleteSubgroup(Group& parent, Group* group);
    void updateGroupLines(Group& group);

    std::wstring m_heap;
    size_t m_garbage = 0;
    std::vector<Line> m_lines;
    int m_head = -1;
    int m_tail = -1;
    int m_free = -1; // removed lines, linked by next
    // Groups live in blocks, so that a group stays where it is.
    std::vector<std::unique_ptr<Group[]>> m_blocks;
    size_t m_used = 0; // groups used in the last block
    Group* m_root = nullptr;
    Group* m_current = nullptr;
    wxString m_path;
    wxString m_resolved; // reused by every path resolved
    wxString m_header;   // reused by every group header read
    unsigned long m_changes = 0;
    bool m_repeats = false;
};
