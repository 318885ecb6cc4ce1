#include "base/TrackedFileConfig.h"

#include <wx/base64.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include <cwchar>
#include <utility>

// wxString has no move: the vectors below would copy every string each
// time they grow, so their items move by swapping.
struct TrackedFileConfig::Line
{
    // A line read and not changed since is a span of the text read.
    size_t start = 0;
    size_t length = 0;
    wxString text;
    bool own = false;
    int prev = -1;
    int next = -1;

    Line() = default;
    Line(Line&& o) noexcept { *this = std::move(o); }
    Line& operator=(Line&& o) noexcept
    {
        start = o.start;
        length = o.length;
        text.swap(o.text);
        own = o.own;
        prev = o.prev;
        next = o.next;
        return *this;
    }
};

struct TrackedFileConfig::Entry
{
    wxString name;
    wxString value;
    int line = -1;
    bool immutable = false; // read from a "!name" line: writes leave it
    bool hasValue = false;

    Entry() = default;
    Entry(Entry&& o) noexcept { *this = std::move(o); }
    Entry& operator=(Entry&& o) noexcept
    {
        name.swap(o.name);
        value.swap(o.value);
        line = o.line;
        immutable = o.immutable;
        hasValue = o.hasValue;
        return *this;
    }
};

struct TrackedFileConfig::Group
{
    wxString name;
    Group* parent = nullptr;
    // Both sorted by name whatever its case, as the toolkit lists them.
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<Entry> entries;
    int line = -1;              // the header; the root's is its first key's
    int lastEntry = -1;         // the line new keys go after
    Group* lastGroup = nullptr; // the subgroup new subgroups go after

    // "/a/b"; "" for the root.
    wxString fullName() const
    {
        size_t length = 0;
        for (const Group* g = this; g->parent; g = g->parent) {
            length += g->name.length() + 1;
        }
        wxString out(L'/', length);
        for (const Group* g = this; g->parent; g = g->parent) {
            length -= g->name.length() + 1;
            for (size_t i = 0; i < g->name.length(); ++i) {
                out[length + 1 + i] = g->name[i];
            }
        }
        return out;
    }
};

namespace {

// Names match whatever their case, as the toolkit compares them: by the
// C library's lower case of each character.
int compareNames(const wxChar* a, size_t an, const wxChar* b, size_t bn)
{
    const size_t n = an < bn ? an : bn;
    // Most lookups find their name as it was written.
    if (wmemcmp(a, b, n) == 0) {
        return an == bn ? 0 : (an < bn ? -1 : 1);
    }
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            const long la = static_cast<long>(wxTolower(a[i]));
            const long lb = static_cast<long>(wxTolower(b[i]));
            if (la != lb) {
                return la < lb ? -1 : 1;
            }
        }
    }
    return an == bn ? 0 : (an < bn ? -1 : 1);
}

// A name as a span of characters: a path's part is looked up in place.
struct Name
{
    const wxChar* chars;
    size_t length;
    Name(const wxString& s) : chars(s.wx_str()), length(s.length()) {}
    Name(const wxChar* c, size_t n) : chars(c), length(n) {}
};

int compareNames(const wxString& a, Name b)
{
    return compareNames(a.wx_str(), a.length(), b.chars, b.length);
}

// The toolkit's binary search: with two equal names (two "!k" lines make
// them) the one it meets first.
template <typename T, typename NameOf>
T* findByName(const std::vector<T>& items, Name name, NameOf nameOf)
{
    size_t lo = 0;
    size_t hi = items.size();
    while (lo < hi) {
        const size_t i = (lo + hi) / 2;
        const int res = compareNames(nameOf(items[i]), name);
        if (res > 0) {
            hi = i;
        } else if (res < 0) {
            lo = i + 1;
        } else {
            return const_cast<T*>(&items[i]);
        }
    }
    return nullptr;
}

// Where the toolkit's sorted array puts a new item: before any equal one.
template <typename T, typename NameOf>
size_t insertAt(const std::vector<T>& items, const wxString& name, NameOf nameOf)
{
    size_t lo = 0;
    size_t hi = items.size();
    while (lo < hi) {
        const size_t i = (lo + hi) / 2;
        if (compareNames(nameOf(items[i]), name) < 0) {
            lo = i + 1;
        } else {
            hi = i;
        }
    }
    return lo;
}

// A name in a line: a backslash escapes the next character; a NUL ends it.
void appendFilteredName(wxString& out, const wxChar* from, const wxChar* to)
{
    for (const wxChar* c = from; c < to && *c != '\0'; ++c) {
        if (*c == '\\' && (++c == to || *c == '\0')) {
            break;
        }
        out += *c;
    }
}

wxString filterInName(const wxChar* from, const wxChar* to)
{
    wxString out;
    out.reserve(static_cast<size_t>(to - from));
    appendFilteredName(out, from, to);
    return out;
}

// A name as written: a backslash before each character other than
// letters, digits and "@_/-!.*%()"; it stops at a NUL.
void appendName(wxString& out, const wxChar* name)
{
    for (const wxChar* c = name; *c != '\0'; ++c) {
        if (!wxIsalnum(*c) && !wxStrchr(wxT("@_/-!.*%()"), *c)) {
            out += '\\';
        }
        out += *c;
    }
}



// A value as read: quotes taken off, escapes resolved, an unknown escape
// and a stray quote in a quoted value dropped.
wxString filterInValue(const wxChar* from, const wxChar* to)
{
    wxString out;
    if (from == to) {
        return out;
    }
    out.reserve(static_cast<size_t>(to - from));
    const bool quoted = *from == '"';
    for (const wxChar* c = quoted ? from + 1 : from; c < to; ++c) {
        if (*c == '\\') {
            if (++c == to) {
                break;
            }
            switch (*c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            default:
                break;
            }
        } else if (*c != '"' || !quoted) {
            out += *c;
        }
    }
    return out;
}

} // namespace

void TrackedFileConfig::appendName(wxString& out, const wxString& name)
{
    ::appendName(out, name.wx_str());
}

void TrackedFileConfig::appendValue(wxString& out, const wxString& value)
{
    if (value.empty()) {
        return;
    }
    const bool quoted = wxIsspace(value[0]) || value[0] == '"';
    if (quoted) {
        out += '"';
    }
    for (const wxUniChar c : value) {
        switch (c.GetValue()) {
        case '\n':
            out += L"\\n";
            break;
        case '\r':
            out += L"\\r";
            break;
        case '\t':
            out += L"\\t";
            break;
        case '\\':
            out += L"\\\\";
            break;
        case '"':
            out += quoted ? L"\\\"" : L"\"";
            break;
        default:
            out += c;
        }
    }
    if (quoted) {
        out += '"';
    }
}

namespace {

const auto groupName = [](const auto& group) -> const wxString& { return group->name; };
const auto entryName = [](const auto& entry) -> const wxString& { return entry.name; };

} // namespace

TrackedFileConfig::TrackedFileConfig() : m_root(std::make_unique<Group>()), m_current(m_root.get())
{
    SetStyle(GetStyle() | wxCONFIG_USE_LOCAL_FILE);
    // A value holding "$HOME" is a value, not a reference to the environment.
    SetExpandEnvVars(false);
}

TrackedFileConfig::TrackedFileConfig(const wxString& text) : TrackedFileConfig()
{
    m_source = text;
    parse();
}

TrackedFileConfig::~TrackedFileConfig() = default;

void TrackedFileConfig::parse()
{
    const wxChar* const text = m_source.wx_str();
    const size_t size = m_source.length();
    // The C library's searches where they can stand in for a walk: a walk
    // here is compiled with a fuzzer's check on every comparison.
    const bool returns = size != 0 && wmemchr(text, '\r', size);
    size_t from = 0;
    while (from < size) {
        size_t to = from;
        if (returns) {
            while (to < size && text[to] != '\n' && text[to] != '\r') {
                ++to;
            }
        } else {
            const wxChar* feed = wmemchr(text + from, '\n', size - from);
            to = feed ? static_cast<size_t>(feed - text) : size;
        }
        const size_t next = to < size && text[to] == '\r' && to + 1 < size && text[to + 1] == '\n' ? to + 2 : to + 1;
        const size_t start = from;
        from = next;
        // An empty line goes, as the toolkit drops it.
        if (to == start) {
            continue;
        }
        wxString none;
        const int line = insertLine(none, m_tail);
        m_lines[line].own = false;
        m_lines[line].start = start;
        m_lines[line].length = to - start;
        // The line is read as far as a NUL in it; it is saved whole.
        const wxChar* end = wmemchr(text + start, '\0', to - start);
        if (!end) {
            end = text + to;
        }
        const wxChar* p = text + start;
        while (p < end && wxIsspace(*p)) {
            ++p;
        }
        if (p == end || *p == ';' || *p == '#') {
            continue;
        }
        const auto at = [end](const wxChar* c) { return c < end ? *c : wxChar('\0'); };
        if (*p == '[') {
            const wxChar* q = p;
            while (at(++q) != ']') {
                if (at(q) == '\\') {
                    ++q;
                }
                if (at(q) == '\0') {
                    break;
                }
            }
            if (at(q) != ']') {
                wxLogWarning("settings line %s: no \"]\" after the group name", m_source.substr(start, to - start));
                continue;
            }
            // The header names its group from the root.
            m_header = L"/";
            appendFilteredName(m_header, p + 1, q);
            bool existed = false;
            m_current = resolve(m_header, true, &existed);
            m_repeats = m_repeats || existed;
            if (m_current->parent) {
                m_current->parent->lastGroup = m_current;
            }
            m_current->line = line;
            continue;
        }
        const wxChar* q = p;
        if (!wmemchr(p, '\\', static_cast<size_t>(end - p))) {
            q = wmemchr(p, '=', static_cast<size_t>(end - p));
            if (!q) {
                q = end;
            }
        } else {
            while (q < end && *q != '=') {
                if (*q == '\\' && ++q == end) {
                    break;
                }
                ++q;
            }
        }
        // The name before "=" loses its trailing spaces before its escapes.
        const wxChar* nameEnd = q;
        while (nameEnd > p && static_cast<unsigned long>(nameEnd[-1]) < 127 && wxIsspace(nameEnd[-1])) {
            --nameEnd;
        }
        wxString name = filterInName(p, nameEnd);
        while (q < end && wxIsspace(*q)) {
            ++q;
        }
        if (at(q) != '=') {
            wxLogWarning("settings line %s: \"=\" expected", m_source.substr(start, to - start));
            continue;
        }
        ++q;
        Group& group = *m_current;
        m_repeats = m_repeats || keyRead(group, name);
        Entry* entry = findByName(group.entries, name, entryName);
        if (!entry) {
            entry = &addEntry(group, name);
        } else if (entry->immutable) {
            continue;
        }
        entry->line = line;
        setLastEntry(group, line);
        while (q < end && wxIsspace(*q)) {
            ++q;
        }
        wxString value = filterInValue(q, end);
        if (!entry->hasValue || value != entry->value) {
            entry->hasValue = true;
            entry->value.swap(value);
        }
    }
    m_current = m_root.get();
    m_path.clear();
}

bool TrackedFileConfig::keyRead(const Group& group, const wxString& raw) const
{
    // Written "!k", the key is the read-only "k".
    const bool immutable = !raw.empty() && raw[0] == '!';
    const Name name(raw.wx_str() + (immutable ? 1 : 0), raw.length() - (immutable ? 1 : 0));
    const auto& entries = group.entries;
    size_t lo = 0;
    size_t hi = entries.size();
    while (lo < hi) {
        const size_t i = (lo + hi) / 2;
        if (compareNames(entries[i].name, name) < 0) {
            lo = i + 1;
        } else {
            hi = i;
        }
    }
    for (size_t i = lo; i < entries.size() && compareNames(entries[i].name, name) == 0; ++i) {
        if (entries[i].immutable == immutable) {
            return true;
        }
    }
    return false;
}

TrackedFileConfig::Entry& TrackedFileConfig::addEntry(Group& group, wxString& name)
{
    Entry entry;
    // "!name" is read only.
    entry.immutable = !name.empty() && name[0] == '!';
    if (entry.immutable) {
        entry.name = name.Mid(1);
    } else {
        entry.name.swap(name);
    }
    const size_t at = insertAt(group.entries, entry.name, entryName);
    return *group.entries.insert(group.entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

bool TrackedFileConfig::copyText(wxString& text) const
{
    text.clear();
    // Iterative: a hand-written "[a/a/a/...]" nests as deep as it is long.
    std::vector<const Group*> groups{m_root.get()};
    while (!groups.empty()) {
        const Group* group = groups.back();
        groups.pop_back();
        if (group->parent) {
            text += '[';
            ::appendName(text, group->fullName().wx_str() + 1);
            text += L"]\n";
        }
        const wxString* previous = nullptr;
        for (const Entry& entry : group->entries) {
            const wxString& name = entry.name;
            // A line "=v" names no key: the copy has nothing for it but the
            // group's header, which it has anyway.
            if (name.empty()) {
                continue;
            }
            // Two keys of one name ("!k" twice makes them) would become one.
            if (name[0] == '!' || wxIsspace(name.Last()) ||
                name.find_first_of(wxString(L"/\0", 2)) != wxString::npos ||
                (previous && compareNames(name, *previous) == 0) || entry.value.find('\0') != wxString::npos) {
                return false;
            }
            previous = &name;
            appendName(text, name);
            text += '=';
            appendValue(text, entry.value);
            text += '\n';
        }
        for (auto sub = group->groups.rbegin(); sub != group->groups.rend(); ++sub) {
            groups.push_back(sub->get());
        }
    }
    return true;
}

namespace {

// UTF-8 of each character as read. The reader's decoding also takes the
// four-byte forms beyond U+10FFFF, which the toolkit's encoder refuses,
// giving nothing: written here as they came, so a save keeps the file.
void appendUtf8(std::string& out, const wxChar* chars, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned long>(chars[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x200000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += "\xEF\xBF\xBD"; // no text read holds one: U+FFFD
        }
    }
}

} // namespace

void TrackedFileConfig::save(std::string& utf8) const
{
    utf8.clear();
    size_t size = 0;
    for (int i = m_head; i != -1; i = m_lines[i].next) {
        size += (m_lines[i].own ? m_lines[i].text.length() : m_lines[i].length) + 1;
    }
    utf8.reserve(size + size / 8);
    const wxChar* const source = m_source.wx_str();
    for (int i = m_head; i != -1; i = m_lines[i].next) {
        const Line& line = m_lines[i];
        if (line.own) {
            appendUtf8(utf8, line.text.wx_str(), line.text.length());
        } else {
            appendUtf8(utf8, source + line.start, line.length);
        }
        utf8 += '\n';
    }
}

int TrackedFileConfig::insertLine(wxString& text, int after)
{
    int line = m_free;
    if (line != -1) {
        m_free = m_lines[line].next;
        m_lines[line] = Line();
    } else {
        line = static_cast<int>(m_lines.size());
        m_lines.emplace_back();
    }
    Line& l = m_lines[line];
    l.text.swap(text);
    l.own = true;
    if (after == -1) {
        // At the head.
        l.next = m_head;
        if (m_head != -1) {
            m_lines[m_head].prev = line;
        }
        m_head = line;
        if (m_tail == -1) {
            m_tail = line;
        }
    } else {
        l.prev = after;
        l.next = m_lines[after].next;
        if (l.next != -1) {
            m_lines[l.next].prev = line;
        } else {
            m_tail = line;
        }
        m_lines[after].next = line;
    }
    return line;
}

void TrackedFileConfig::removeLine(int line)
{
    Line& l = m_lines[line];
    if (l.prev == -1) {
        m_head = l.next;
    } else {
        m_lines[l.prev].next = l.next;
    }
    if (l.next == -1) {
        m_tail = l.prev;
    } else {
        m_lines[l.next].prev = l.prev;
    }
    // The root's line may be the line of a key that goes: new keys then go
    // to the head, where there is no line left to follow.
    if (m_root->line == line) {
        m_root->line = -1;
    }
    l = Line();
    l.next = m_free;
    m_free = line;
}

void TrackedFileConfig::setLineText(int line, wxString& text)
{
    m_lines[line].text.swap(text);
    m_lines[line].own = true;
}

int TrackedFileConfig::groupLine(Group& group)
{
    if (group.line == -1 && group.parent) {
        const wxString full = group.fullName();
        wxString header;
        header.reserve(full.length() + 4);
        header += L"[";
        ::appendName(header, full.wx_str() + 1);
        header += L"]";
        group.line = insertLine(header, lastGroupLine(*group.parent));
        group.parent->lastGroup = &group;
    }
    return group.line;
}

int TrackedFileConfig::lastEntryLine(Group& group)
{
    return group.lastEntry != -1 ? group.lastEntry : groupLine(group);
}

int TrackedFileConfig::lastGroupLine(Group& group)
{
    return group.lastGroup ? lastGroupLine(*group.lastGroup) : lastEntryLine(group);
}

void TrackedFileConfig::setLastEntry(Group& group, int line)
{
    group.lastEntry = line;
    // Only the root has keys before a line of its own.
    if (group.line == -1) {
        group.line = line;
    }
}

void TrackedFileConfig::setValue(Group& group, Entry& entry, const wxString& value)
{
    if (entry.immutable) {
        wxLogWarning("settings key %s is read only, not changed", entry.name);
        return;
    }
    if (entry.hasValue && value == entry.value) {
        return;
    }
    entry.hasValue = true;
    entry.value = value;
    wxString text;
    text.reserve(entry.name.length() + value.length() + 8);
    appendName(text, entry.name);
    text += '=';
    appendValue(text, value);
    if (entry.line != -1) {
        setLineText(entry.line, text);
    } else {
        entry.line = insertLine(text, lastEntryLine(group));
        setLastEntry(group, entry.line);
    }
}

namespace {

// An absolute path with no empty part, no part starting with "." and no
// trailing "/" is its own resolution, as most are.
bool plainPath(const wxChar* path, size_t size)
{
    const wxChar* const end = path + size;
    if (size == 0 || path[0] != '/' || end[-1] == '/') {
        return false;
    }
    for (const wxChar* slash = path; slash;
         slash = static_cast<const wxChar*>(wmemchr(slash + 1, '/', static_cast<size_t>(end - slash - 1)))) {
        if (slash[1] == '/' || slash[1] == '.') {
            return false;
        }
    }
    return true;
}

} // namespace

TrackedFileConfig::Group* TrackedFileConfig::resolve(const wxChar* chars, size_t size, bool create, bool* existed)
{
    const Name path(chars, size);
    wxString& out = m_resolved;
    if (existed) {
        *existed = true;
    }
    if (path.length == 0) {
        out.clear();
        return m_root.get();
    }
    if (plainPath(chars, size)) {
        out.assign(chars, size);
    } else {
        buildPath(path.chars, path.length);
    }
    return walk(create, existed);
}

void TrackedFileConfig::buildPath(const wxChar* chars, size_t size)
{
    // Built in place, as the toolkit splits a path: empty parts count for
    // nothing, ".." goes up, and "." is dropped but what follows it joins
    // on ("a/./b" is "a/.b").
    const Name path(chars, size);
    wxString& out = m_resolved;
    out.clear();
    size_t part = wxString::npos; // where the open part's "/" is
    const auto close = [&out, &part](bool atEnd) {
        if (part == wxString::npos) {
            return;
        }
        const wxChar* p = out.wx_str() + part + 1;
        const size_t n = out.length() - part - 1;
        if (n == 1 && p[0] == '.') {
            if (atEnd) {
                out.erase(part);
                part = wxString::npos;
            }
            return;
        }
        if (n == 2 && p[0] == '.' && p[1] == '.') {
            out.erase(part);
            const size_t up = out.rfind('/');
            if (up != wxString::npos) {
                out.erase(up);
            }
        }
        part = wxString::npos;
    };
    const auto feed = [&out, &part, &close](const wxChar* text, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '/') {
                close(false);
            } else {
                if (part == wxString::npos) {
                    part = out.length();
                    out += '/';
                }
                out += text[i];
            }
        }
    };
    if (path.chars[0] != '/') {
        feed(m_path.wx_str(), m_path.length());
        close(false);
    }
    feed(path.chars, path.length);
    close(true);
}

TrackedFileConfig::Group* TrackedFileConfig::walk(bool create, bool* existed)
{
    Group* group = m_root.get();
    const wxChar* o = m_resolved.wx_str();
    const size_t length = m_resolved.length();
    for (size_t i = 0; i < length;) {
        const auto* slash = static_cast<const wxChar*>(wmemchr(o + i + 1, '/', length - i - 1));
        const size_t j = slash ? static_cast<size_t>(slash - o) : length;
        const Name name(o + i + 1, j - i - 1);
        if (const auto found = findByName(group->groups, name, groupName)) {
            group = found->get();
        } else if (!create) {
            return nullptr;
        } else {
            if (existed) {
                *existed = false;
            }
            auto added = std::make_unique<Group>();
            added->name.assign(name.chars, name.length);
            added->parent = group;
            const size_t at = insertAt(group->groups, added->name, groupName);
            group = group->groups.insert(group->groups.begin() + static_cast<std::ptrdiff_t>(at), std::move(added))
                        ->get();
        }
        i = j;
    }
    return group;
}

void TrackedFileConfig::SetPath(const wxString& path)
{
    m_current = resolve(path, true);
    m_path.swap(m_resolved);
}

bool TrackedFileConfig::GetFirstGroup(wxString& name, long& index) const
{
    index = 0;
    return GetNextGroup(name, index);
}

bool TrackedFileConfig::GetNextGroup(wxString& name, long& index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_current->groups.size()) {
        return false;
    }
    name = m_current->groups[static_cast<size_t>(index++)]->name;
    return true;
}

bool TrackedFileConfig::GetFirstEntry(wxString& name, long& index) const
{
    index = 0;
    return GetNextEntry(name, index);
}

bool TrackedFileConfig::GetNextEntry(wxString& name, long& index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_current->entries.size()) {
        return false;
    }
    name = m_current->entries[static_cast<size_t>(index++)].name;
    return true;
}

namespace {
template <typename G>
size_t countBelow(const G& group, bool entries)
{
    size_t n = entries ? group.entries.size() : group.groups.size();
    for (const auto& sub : group.groups) {
        n += countBelow(*sub, entries);
    }
    return n;
}
} // namespace

size_t TrackedFileConfig::GetNumberOfEntries(bool recursive) const
{
    return recursive ? countBelow(*m_current, true) : m_current->entries.size();
}

size_t TrackedFileConfig::GetNumberOfGroups(bool recursive) const
{
    return recursive ? countBelow(*m_current, false) : m_current->groups.size();
}

bool TrackedFileConfig::HasGroup(const wxString& name) const
{
    // "" would be the root, which is no group.
    return !name.empty() && const_cast<TrackedFileConfig*>(this)->resolve(name, false) != nullptr;
}

bool TrackedFileConfig::HasEntry(const wxString& name) const
{
    // The path is what comes before the last "/" ("/" itself for "/key").
    const wxChar* chars = name.wx_str();
    const size_t slash = name.rfind('/');
    const Group* group = m_current;
    Name key(name);
    if (slash != wxString::npos) {
        group = const_cast<TrackedFileConfig*>(this)->resolve(chars, slash == 0 ? 1 : slash, false);
        key = Name(chars + slash + 1, name.length() - slash - 1);
    }
    return group && findByName(group->entries, key, entryName) != nullptr;
}

bool TrackedFileConfig::Flush(bool)
{
    return true;
}

bool TrackedFileConfig::DoReadString(const wxString& key, wxString* value) const
{
    // A plain name needs no change of path, nor its copies.
    if (key.find('/') == wxString::npos) {
        return readIn(*m_current, key, value);
    }
    wxConfigPathChanger path(this, key);
    return readIn(*m_current, path.Name(), value);
}

bool TrackedFileConfig::readIn(const Group& group, const wxString& name, wxString* value) const
{
    const Entry* entry = findByName(group.entries, name, entryName);
    if (!entry) {
        return false;
    }
    *value = entry->value;
    return true;
}

bool TrackedFileConfig::DoReadLong(const wxString& key, long* value) const
{
    wxString text;
    if (!Read(key, &text)) {
        return false;
    }
    text.Trim();
    return text.ToLong(value);
}

bool TrackedFileConfig::DoReadBinary(const wxString& key, wxMemoryBuffer* value) const
{
    wxString text;
    if (!Read(key, &text)) {
        return false;
    }
    *value = wxBase64Decode(text);
    return true;
}

bool TrackedFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    if (key.find('/') == wxString::npos) {
        return writeIn(key, value);
    }
    wxConfigPathChanger path(this, key);
    return writeIn(path.Name(), value);
}

bool TrackedFileConfig::writeIn(const wxString& name, const wxString& value)
{
    if (name.empty()) {
        // Writing "" to a group gives it its header.
        if (m_current->line == -1 && m_current->parent) {
            ++m_changes;
        }
        groupLine(*m_current);
        return true;
    }
    if (name[0] == '!') {
        ++m_changes;
        wxLogError("settings key %s: a name cannot start with \"!\"", name);
        return false;
    }
    Group& group = *m_current;
    Entry* entry = findByName(group.entries, name, entryName);
    if (!entry) {
        wxString added = name;
        entry = &addEntry(group, added);
    }
    if (!entry->hasValue || entry->value != value) {
        ++m_changes;
    }
    setValue(group, *entry, value);
    return true;
}

bool TrackedFileConfig::DoWriteLong(const wxString& key, long value)
{
    return Write(key, wxString::Format(L"%ld", value));
}

bool TrackedFileConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& value)
{
    return Write(key, wxBase64Encode(value));
}

bool TrackedFileConfig::deleteEntry(Group& group, const wxString& name)
{
    Entry* entry = findByName(group.entries, name, entryName);
    if (!entry) {
        return false;
    }
    const int line = entry->line;
    if (line != -1) {
        if (line == group.lastEntry) {
            // The new last key is the one on the line before, if any.
            const int before = m_lines[line].prev;
            group.lastEntry = -1;
            for (const Entry& e : group.entries) {
                if (e.line == before && before != -1) {
                    group.lastEntry = before;
                    break;
                }
            }
        }
        removeLine(line);
    }
    group.entries.erase(group.entries.begin() + (entry - group.entries.data()));
    return true;
}

void TrackedFileConfig::deleteSubgroup(Group& parent, Group* group)
{
    for (const Entry& e : group->entries) {
        if (e.line != -1) {
            removeLine(e.line);
        }
    }
    while (!group->groups.empty()) {
        deleteSubgroup(*group, group->groups.front().get());
    }
    const int line = group->line;
    if (line != -1) {
        if (group == parent.lastGroup) {
            // The new last subgroup is the nearest one whose header is above.
            parent.lastGroup = nullptr;
            for (int l = m_lines[line].prev; l != -1 && !parent.lastGroup; l = m_lines[l].prev) {
                for (const auto& sub : parent.groups) {
                    if (sub->line == l) {
                        parent.lastGroup = sub.get();
                        break;
                    }
                }
                if (l == parent.line) {
                    break;
                }
            }
        }
        removeLine(line);
    }
    if (m_current == group) {
        m_current = &parent;
    }
    for (auto it = parent.groups.begin(); it != parent.groups.end(); ++it) {
        if (it->get() == group) {
            parent.groups.erase(it);
            break;
        }
    }
}

bool TrackedFileConfig::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    ++m_changes;
    wxConfigPathChanger path(this, key);
    if (!deleteEntry(*m_current, path.Name())) {
        return false;
    }
    if (groupIfEmptyAlso && m_current->entries.empty() && m_current->groups.empty() && m_current->parent) {
        Group* group = m_current;
        SetPath(L"..");
        deleteSubgroup(*m_current, group);
    }
    return true;
}

bool TrackedFileConfig::DeleteGroup(const wxString& key)
{
    ++m_changes;
    wxString name = key;
    // "/" stays: it names the root.
    while (name.length() > 1 && name.Last() == '/') {
        name.RemoveLast();
    }
    wxConfigPathChanger path(this, name);
    const auto found = findByName(m_current->groups, path.Name(), groupName);
    if (!found) {
        return false;
    }
    deleteSubgroup(*m_current, found->get());
    path.UpdateIfDeleted();
    return true;
}

bool TrackedFileConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    ++m_changes;
    Group& group = *m_current;
    const Entry* entry = findByName(group.entries, oldName, entryName);
    if (!entry || findByName(group.entries, newName, entryName)) {
        return false;
    }
    const wxString value = entry->value;
    if (!deleteEntry(group, oldName)) {
        return false;
    }
    wxString name = newName;
    Entry& renamed = addEntry(group, name);
    setValue(group, renamed, value);
    return true;
}

void TrackedFileConfig::updateGroupLines(Group& group)
{
    const int line = groupLine(group);
    if (line != -1) {
        wxString header = L"[" + group.fullName().Mid(1) + L"]";
        setLineText(line, header);
    }
    for (const auto& sub : group.groups) {
        updateGroupLines(*sub);
    }
}

bool TrackedFileConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    ++m_changes;
    Group& parent = *m_current;
    const auto found = findByName(parent.groups, oldName, groupName);
    if (!found || findByName(parent.groups, newName, groupName)) {
        return false;
    }
    Group* group = found->get();
    std::unique_ptr<Group> moved = std::move(*found);
    parent.groups.erase(parent.groups.begin() + (found - parent.groups.data()));
    moved->name = newName;
    const size_t at = insertAt(parent.groups, newName, groupName);
    parent.groups.insert(parent.groups.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
    updateGroupLines(*group);
    return true;
}

bool TrackedFileConfig::DeleteAll()
{
    ++m_changes;
    m_lines.clear();
    m_head = m_tail = m_free = -1;
    m_source.clear();
    m_repeats = false;
    m_root = std::make_unique<Group>();
    m_current = m_root.get();
    m_path.clear();
    return true;
}
