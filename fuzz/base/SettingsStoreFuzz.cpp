// Our settings store against wxFileConfig, the class it stands in for: a
// settings text read by both, then the same calls made on both. Every
// answer and the current path must agree after each call, and at the end
// every group, key and value and the saved text.
//
// Input: the text up to the first zero byte (UTF-8), then the calls, each
// an operation byte and a byte per argument; names, paths and values come
// from one table, so a value can turn up as a name or a path.
#include "support/FuzzCheck.h"

#include "base/ConfigHelper.h"
#include "base/SettingsText.h"
#include "base/TrackedFileConfig.h"
#include "support/SettingsDump.h"

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace settings_dump;

// Case pairs, paths of every form, and characters a settings file has to
// escape or quote.
const char* const WORDS[] = {
    "a",           "A",           "b",          "B",     "k",   "K",      "x y",   "\xc3\xa9",
    "\xc3\x89",    "a/b",         "/a",         "../a",  "./b", "a/",     "",      "!k",
    "/",           "..",          "a\\b",       "k=v",   "[g]", " lead",  "\"q\"", "tab\there",
    "line\nbreak", "back\\slash", "semi;colon", "#hash", "a/k", "/a/b/k", "1",     "trail ",
};
constexpr size_t WORD_COUNT = sizeof(WORDS) / sizeof(WORDS[0]);

enum Op
{
    SET_PATH,
    WRITE,
    WRITE_LONG,
    READ,
    READ_LONG,
    DELETE_ENTRY,
    DELETE_GROUP,
    RENAME_ENTRY,
    RENAME_GROUP,
    HAS_GROUP,
    HAS_ENTRY,
    EXISTS,
    COUNT_ENTRIES,
    COUNT_GROUPS,
    LIST_GROUPS,
    LIST_ENTRIES,
    DELETE_ALL,
};

// Weighted towards the calls the program makes most; wiping everything
// rarely, or little would be left to compare.
const Op OPS[32] = {
    SET_PATH,     SET_PATH,     SET_PATH,     WRITE,        WRITE,        WRITE,
    WRITE,        WRITE,        WRITE_LONG,   READ,         READ,         READ,
    READ_LONG,    DELETE_ENTRY, DELETE_ENTRY, DELETE_GROUP, DELETE_GROUP, RENAME_ENTRY,
    RENAME_GROUP, HAS_GROUP,    HAS_ENTRY,    HAS_ENTRY,    EXISTS,       COUNT_ENTRIES,
    COUNT_GROUPS, LIST_GROUPS,  LIST_ENTRIES, SET_PATH,     WRITE,        READ,
    DELETE_ENTRY, DELETE_ALL,
};

const wxString& word(uint8_t b)
{
    static const std::vector<wxString> all = [] {
        std::vector<wxString> words;
        for (const char* w : WORDS) {
            words.push_back(wxString::FromUTF8(w));
        }
        return words;
    }();
    return all[b % WORD_COUNT];
}

std::string yes(bool b)
{
    return b ? "true" : "false";
}

class Script
{
public:
    Script(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_pos >= m_size; }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

class Run
{
public:
    explicit Run(const wxString& text) : m_text(text) {}

    // Ends the run with the text, the calls so far and both sides when
    // they differ.
    void same(const std::string& ours, const std::string& theirs, const char* what,
              const char* oursIs = "ours", const char* theirsIs = "wxFileConfig")
    {
        if (ours == theirs) {
            return;
        }
        std::fprintf(stderr, "text: %s\ncalls:\n%s--- %s:\n%s\n--- %s:\n%s\n",
                     shown(m_text).c_str(), m_calls.c_str(), oursIs, ours.c_str(), theirsIs,
                     theirs.c_str());
        check(false, what);
    }

    void call(const std::string& what) { m_calls += "  " + what + '\n'; }

private:
    wxString m_text;
    std::string m_calls;
};

// One call on one side: what it answered and the path after it.
std::string apply(wxConfigBase& c, Op op, const wxString& a, const wxString& b, uint8_t n)
{
    std::string out;
    switch (op) {
    case SET_PATH:
        c.SetPath(a);
        break;
    case WRITE:
        out = yes(c.Write(a, b));
        break;
    case WRITE_LONG:
        out = yes(c.Write(a, static_cast<long>(static_cast<int8_t>(n))));
        break;
    case READ: {
        wxString value = "unset";
        out = yes(c.Read(a, &value)) + ' ' + shown(value);
        break;
    }
    case READ_LONG: {
        long value = -99;
        out = yes(c.Read(a, &value)) + ' ' + std::to_string(value);
        break;
    }
    case DELETE_ENTRY:
        out = yes(c.DeleteEntry(a, n & 1));
        break;
    case DELETE_GROUP:
        out = yes(c.DeleteGroup(a));
        break;
    case RENAME_ENTRY:
        out = yes(c.RenameEntry(a, b));
        break;
    case RENAME_GROUP:
        out = yes(c.RenameGroup(a, b));
        break;
    case HAS_GROUP:
        out = yes(c.HasGroup(a));
        break;
    case HAS_ENTRY:
        out = yes(c.HasEntry(a));
        break;
    case EXISTS:
        out = yes(c.Exists(a));
        break;
    case COUNT_ENTRIES:
        out = std::to_string(c.GetNumberOfEntries(n & 1));
        break;
    case COUNT_GROUPS:
        out = std::to_string(c.GetNumberOfGroups(n & 1));
        break;
    case LIST_GROUPS:
        out = listed(groupNames(c));
        break;
    case LIST_ENTRIES:
        out = listed(entryNames(c));
        break;
    case DELETE_ALL:
        out = yes(c.DeleteAll());
        break;
    }
    // wxFileConfig leaves its current group behind when a path in
    // HasEntry names a missing group, and keeps the old path string after
    // DeleteAll; ours does neither. Both are brought back to their path.
    if (op == HAS_ENTRY || op == EXISTS) {
        c.SetPath(c.GetPath().empty() ? wxString("/") : c.GetPath());
    } else if (op == DELETE_ALL) {
        c.SetPath("/");
    }
    return out + " at " + shown(c.GetPath());
}

std::string described(Op op, const wxString& a, const wxString& b, uint8_t n)
{
    const bool flag = n & 1;
    switch (op) {
    case SET_PATH:
        return "SetPath(" + shown(a) + ")";
    case WRITE:
        return "Write(" + shown(a) + ", " + shown(b) + ")";
    case WRITE_LONG:
        return "Write(" + shown(a) + ", " + std::to_string(static_cast<int8_t>(n)) + "L)";
    case READ:
        return "Read(" + shown(a) + ", &string)";
    case READ_LONG:
        return "Read(" + shown(a) + ", &long)";
    case DELETE_ENTRY:
        return "DeleteEntry(" + shown(a) + ", " + yes(flag) + ")";
    case DELETE_GROUP:
        return "DeleteGroup(" + shown(a) + ")";
    case RENAME_ENTRY:
        return "RenameEntry(" + shown(a) + ", " + shown(b) + ")";
    case RENAME_GROUP:
        return "RenameGroup(" + shown(a) + ", " + shown(b) + ")";
    case HAS_GROUP:
        return "HasGroup(" + shown(a) + ")";
    case HAS_ENTRY:
        return "HasEntry(" + shown(a) + ")";
    case EXISTS:
        return "Exists(" + shown(a) + ")";
    case COUNT_ENTRIES:
        return "GetNumberOfEntries(" + yes(flag) + ")";
    case COUNT_GROUPS:
        return "GetNumberOfGroups(" + yes(flag) + ")";
    case LIST_GROUPS:
        return "groups of the current group";
    case LIST_ENTRIES:
        return "entries of the current group";
    case DELETE_ALL:
        return "DeleteAll()";
    }
    return "?";
}

wxAssertHandler_t g_toolkitAsserts = nullptr;

// wxFileConfig asserts on calls the script makes on purpose (a value
// written to a group path, a rename given a path); those stay quiet.
void assertOutsideFileConfig(const wxString& file, int line, const wxString& func,
                             const wxString& cond, const wxString& msg)
{
    if (file.EndsWith("fileconf.cpp")) {
        return;
    }
    if (g_toolkitAsserts != nullptr) {
        g_toolkitAsserts(file, line, func, cond, msg);
    }
}

} // namespace

// wxFileConfig can lose a line it inserts (after its root group's keys
// are deleted around a line that is no key) and never frees it. The lost
// line shows as a difference in the saved text; the leak is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:wxFileConfig::LineListInsert\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzQuietStart();
    // wxFileConfig's complaints about the text and the calls.
    wxLog::EnableLogging(false);
    g_toolkitAsserts = wxSetAssertHandler(assertOutsideFileConfig);
    return 0;
}

namespace {

// wxFileConfig cannot save a character beyond U+10FFFF (the reader takes
// its four-byte form) and drops its line; ours saves it as read.
bool beyondUnicode(const wxString& text)
{
    for (const wxUniChar c : text) {
        if (c.GetValue() > 0x10FFFF) {
            return true;
        }
    }
    return false;
}

// Whether a key deleted or renamed may be one of the root's. wxFileConfig
// keeps the line of the root's first key as the root's own, and goes on
// using it once that key is gone: a key or group written next is lost
// from its save. Ours puts it first. A path with a "." in it counts,
// as the two resolve "." apart.
bool mayBeRootKey(const wxConfigBase& c, Op op, const wxString& key)
{
    if (op != DELETE_ENTRY && op != RENAME_ENTRY) {
        return false;
    }
    const size_t slash = key.rfind('/');
    if (op == RENAME_ENTRY || slash == wxString::npos) {
        return c.GetPath().empty();
    }
    const wxString path = slash == 0 ? wxString("/") : key.Left(slash);
    return path.find('.') != wxString::npos || SettingsText::groupPath(c.GetPath(), path) == "/";
}

// Every key with its group and value: what a save keeps (a group made by
// SetPath alone has no line, in either store).
std::string keyValues(wxConfigBase& c)
{
    std::string out;
    ConfigHelper::forEachGroup(c, [&](const wxString& path) {
        wxString key;
        long index = 0;
        for (bool more = c.GetFirstEntry(key, index); more; more = c.GetNextEntry(key, index)) {
            wxString value;
            c.Read(key, &value);
            out += shown(path) + " " + shown(key) + " = " + shown(value) + "\n";
        }
    });
    return out;
}

// A call that names keys or groups only with letters, digits, "/" and
// ".": what it writes reads back the same (a written name that ends in a
// space, holds a line break or, renamed, a "]" does not, in either store).
bool writesPlainNames(Op op, const wxString& a, const wxString& b)
{
    const auto plain = [](const wxString& name) {
        for (const wxUniChar c : name) {
            if (!(c.IsAscii() ? wxIsalnum(c) || c == '/' || c == '.' : true)) {
                return false;
            }
        }
        return true;
    };
    switch (op) {
    case SET_PATH:
    case WRITE:
    case WRITE_LONG:
        return plain(a);
    case RENAME_ENTRY:
    case RENAME_GROUP:
        return plain(a) && plain(b);
    default:
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = zero != nullptr ? static_cast<size_t>(zero - data) : size;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), textSize);
    if (text.empty() && textSize != 0) {
        return 0;
    }

    TrackedFileConfig ours(text);
    ours.SetExpandEnvVars(false);
    wxMemoryInputStream in(data, textSize);
    wxFileConfig theirs(in, wxConvUTF8);
    theirs.SetExpandEnvVars(false);

    Run run(text);
    run.same(shown(ours.GetPath()), shown(theirs.GetPath()), "path after reading");
    run.same(dumpAll(ours), dumpAll(theirs), "groups and values as read");
    // wxFileConfig leaves the other lines of a repeated key or group behind
    // when it goes; ours takes them along. So the save of such a text is
    // checked by reading it back instead.
    const bool repeats = ours.hasRepeats();
    bool compareSaves = !beyondUnicode(text) && !repeats;
    bool plainNames = true;
    if (compareSaves) {
        run.same(saved(ours), saved(theirs), "saved text as read");
    }

    Script script(data + textSize + (zero != nullptr ? 1 : 0),
                  size - textSize - (zero != nullptr ? 1 : 0));
    std::string before = saved(ours);
    while (!script.done()) {
        const Op op = OPS[script.next() % 32];
        const wxString& a = word(script.next());
        const wxString& b = word(script.next());
        const uint8_t n = script.next();
        run.call(described(op, a, b, n));

        const unsigned long changes = ours.changes();
        compareSaves = compareSaves && !mayBeRootKey(ours, op, a);
        plainNames = plainNames && writesPlainNames(op, a, b);
        run.same(apply(ours, op, a, b, n), apply(theirs, op, a, b, n), "answer and path");
        // A save trusts the count: a call it did not count changed nothing.
        std::string after = saved(ours);
        if (ours.changes() == changes) {
            run.same(after, before, "text changed by a call not counted as a change", "ours after",
                     "ours before");
        }
        before.swap(after);
    }

    run.same(dumpAll(ours), dumpAll(theirs), "groups and values after the calls");
    if (compareSaves) {
        run.same(saved(ours), saved(theirs), "saved text after the calls");
    }
    if (repeats && plainNames) {
        TrackedFileConfig again(wxString::FromUTF8(saved(ours)));
        run.same(keyValues(again), keyValues(ours), "the saved text read back", "read back", "ours");
    }
    return 0;
}
