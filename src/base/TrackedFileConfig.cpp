#include "base/TrackedFileConfig.h"

#include <wx/base64.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include <cwchar>
#include <utility>

struct TrackedFileConfig::Line
{
    Span text;
    int prev = -1;
    int next = -1;
    // Another line of the same key or group header, read before it: a
    // key or group written twice in the text. It goes with this one.
    int more = -1;
};

struct TrackedFileConfig::Entry
{
    Span name;
    Span value;
    int line = -1;
    bool immutable = false; // read from a "!name" line: writes leave it
    bool hasValue = false;
};

struct TrackedFileConfig::Group
{
    Span name;
    Group* parent = nullptr;
    // Both sorted by name whatever its case, as the toolkit lists them.
    std::vector<Group*> groups;
    std::vector<Entry> entries;
    int line = -1;              // the header; the root's is its first key's
    int lastEntry = -1;         // the line new keys go after
    Group* lastGroup = nullptr; // the subgroup new subgroups go after
    bool deleted = false;
};

namespace {

constexpr size_t GROUP_BLOCK = 32;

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

// An entry's or group's name as a span of the buffer that holds it. The
// buffer is looked at anew each time: an append can move it.
struct NameIn
{
    const std::wstring& heap;
    template <typename T> Name operator()(const T& item) const
    {
        return Name(heap.data() + item.name.at, item.name.length);
    }
    template <typename T> Name operator()(T* item) const { return (*this)(*item); }
};

// The toolkit's binary search: with two equal names (two "!k" lines make
// them) the one it meets first. nameOf gives an item's name.
template <typename T, typename NameOf>
T* findByName(const std::vector<T>& items, Name name, NameOf nameOf)
{
    size_t lo = 0;
    size_t hi = items.size();
    while (lo < hi) {
        const size_t i = (lo + hi) / 2;
        const Name item = nameOf(items[i]);
        const int res = compareNames(item.chars, item.length, name.chars, name.length);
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
size_t insertAt(const std::vector<T>& items, Name name, NameOf nameOf)
{
    size_t lo = 0;
    size_t hi = items.size();
    while (lo < hi) {
        const size_t i = (lo + hi) / 2;
        const Name item = nameOf(items[i]);
        if (compareNames(item.chars, item.length, name.chars, name.length) < 0) {
            lo = i + 1;
        } else {
            hi = i;
        }
    }
    return lo;
}

// A name in a line: a backslash escapes the next character; a NUL ends it.
template <typename Out>
void appendFilteredName(Out& out, const wxChar* from, const wxChar* to)
{
    for (const wxChar* c = from; c < to && *c != '\0'; ++c) {
        if (*c == '\\' && (++c == to || *c == '\0')) {
            break;
        }
        out += *c;
    }
}

// A name as a line holds it: a backslash before each character other
// than letters, digits and "@_/-!.*%()"; it stops at a NUL.
template <typename Out>
void appendNameTo(Out& out, const wxChar* name, size_t length)
{
    for (size_t i = 0; i < length && name[i] != '\0'; ++i) {
        if (!wxIsalnum(name[i]) && !wxStrchr(wxT("@_/-!.*%()"), name[i])) {
            out += wxChar('\\');
        }
        out += name[i];
    }
}

// A value as a line holds it: line breaks, tabs and backslashes escaped,
// quoted when it starts with a space or a quote.
template <typename Out>
void appendValueTo(Out& out, const wxChar* value, size_t length)
{
    if (length == 0) {
        return;
    }
    const bool quoted = wxIsspace(value[0]) || value[0] == '"';
    if (quoted) {
        out += wxChar('"');
    }
    for (size_t i = 0; i < length; ++i) {
        switch (value[i]) {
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
            out += value[i];
        }
    }
    if (quoted) {
        out += wxChar('"');
    }
}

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

TrackedFileConfig::TrackedFileConfig()
{
    SetStyle(GetStyle() | wxCONFIG_USE_LOCAL_FILE);
    // A value holding "$HOME" is a value, not a reference to the environment.
    SetExpandEnvVars(false);
    m_root = m_current = newGroup(Span(), nullptr);
}

TrackedFileConfig::TrackedFileConfig(const wxString& text) : TrackedFileConfig()
{
    // Room for every name and value read to be unescaped behind the text,
    // so that the text stays where it is while it is read.
    m_heap.reserve(2 * text.length() + 16);
    m_heap.assign(text.wx_str(), text.length());
    parse();
}

TrackedFileConfig::~TrackedFileConfig() = default;

TrackedFileConfig::Group* TrackedFileConfig::newGroup(Span name, Group* parent)
{
    if (m_blocks.empty() || m_used == GROUP_BLOCK) {
        m_blocks.push_back(std::make_unique<Group[]>(GROUP_BLOCK));
        m_used = 0;
    }
    Group* group = &m_blocks.back()[m_used++];
    group->name = name;
    group->parent = parent;
    return group;
}

TrackedFileConfig::Span TrackedFileConfig::append(const wxChar* text, size_t length)
{
    const Span s{m_heap.size(), length};
    m_heap.append(text, length);
    return s;
}

void TrackedFileConfig::parse()
{
    const size_t size = m_heap.size();
    const wxChar* const text = m_heap.data();
    // The C library's searches where they can stand in for a walk: a walk
    // here is compiled with a fuzzer's check on every comparison.
    const bool returns = size != 0 && wmemchr(text, '\r', size);
    size_t lines = 1;
    for (const wxChar* feed = text; (feed = wmemchr(feed, '\n', size - static_cast<size_t>(feed - text)));
         ++feed) {
        ++lines;
    }
    m_lines.reserve(lines);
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
        const int line = insertLine(Span{start, to - start}, m_tail);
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
                wxLogWarning("settings line %s: no \"]\" after the group name", wxString(text + start, to - start));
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
                m_lines[line].more = m_current->line;
            }
            m_current->line = line;
            continue;
        }
        const wxChar* q = p;
        const bool escapes = wmemchr(p, '\\', static_cast<size_t>(end - p)) != nullptr;
        if (!escapes) {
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
        while (q < end && wxIsspace(*q)) {
            ++q;
        }
        if (at(q) != '=') {
            wxLogWarning("settings line %s: \"=\" expected", wxString(text + start, to - start));
            continue;
        }
        ++q;
        // A name without a backslash is its own span of the text.
        Span name{static_cast<size_t>(p - text), static_cast<size_t>(nameEnd - p)};
        if (escapes && wmemchr(p, '\\', static_cast<size_t>(nameEnd - p))) {
            name.at = m_heap.size();
            appendFilteredName(m_heap, p, nameEnd);
            name.length = m_heap.size() - name.at;
        }
        Group& group = *m_current;
        m_repeats = m_repeats || keyRead(group, chars(name), name.length);
        Entry* entry = findByName(group.entries, Name(chars(name), name.length), NameIn{m_heap});
        if (!entry) {
            entry = &addEntry(group, name);
        } else if (entry->immutable) {
            // Left as it is, but deleted with the key.
            m_lines[line].more = m_lines[entry->line].more;
            m_lines[entry->line].more = line;
            continue;
        } else {
            // The last value wins; the lines before go with the key.
            m_lines[line].more = entry->line;
        }
        entry->line = line;
        setLastEntry(group, line);
        while (q < end && wxIsspace(*q)) {
            ++q;
        }
        // A value as read: quotes taken off, escapes resolved, an unknown
        // escape and a stray quote in a quoted value dropped. One with
        // neither is its own span of the text.
        Span value{static_cast<size_t>(q - text), static_cast<size_t>(end - q)};
        if (q < end && (*q == '"' || wmemchr(q, '\\', static_cast<size_t>(end - q)))) {
            value.at = m_heap.size();
            const bool quoted = *q == '"';
            for (const wxChar* c = quoted ? q + 1 : q; c < end; ++c) {
                if (*c == '\\') {
                    if (++c == end) {
                        break;
                    }
                    switch (*c) {
                    case 'n':
                        m_heap += '\n';
                        break;
                    case 'r':
                        m_heap += '\r';
                        break;
                    case 't':
                        m_heap += '\t';
                        break;
                    case '\\':
                        m_heap += '\\';
                        break;
                    case '"':
                        m_heap += '"';
                        break;
                    default:
                        break;
                    }
                } else if (*c != '"' || !quoted) {
                    m_heap += *c;
                }
            }
            value.length = m_heap.size() - value.at;
        }
        entry->hasValue = true;
        entry->value = value;
    }
    m_current = m_root;
    m_path.clear();
}

TrackedFileConfig::Entry& TrackedFileConfig::addEntry(Group& group, Span name)
{
    Entry entry;
    // "!name" is read only.
    entry.immutable = name.length != 0 && chars(name)[0] == '!';
    if (entry.immutable) {
        ++name.at;
        --name.length;
    }
    entry.name = name;
    // A project's file item has seven keys: room for them at once.
    if (group.entries.capacity() == 0) {
        group.entries.reserve(8);
    }
    const size_t at = insertAt(group.entries, Name(chars(name), name.length), NameIn{m_heap});
    return *group.entries.insert(group.entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

bool TrackedFileConfig::keyRead(const Group& group, const wxChar* raw, size_t length) const
{
    // Written "!k", the key is the read-only "k".
    const bool immutable = length != 0 && raw[0] == '!';
    const Name name(raw + (immutable ? 1 : 0), length - (immutable ? 1 : 0));
    const auto& entries = group.entries;
    const auto nameOf = NameIn{m_heap};
    for (size_t i = insertAt(entries, name, nameOf); i < entries.size(); ++i) {
        const Name item = nameOf(entries[i]);
        if (compareNames(item.chars, item.length, name.chars, name.length) != 0) {
            break;
        }
        if (entries[i].immutable == immutable) {
            return true;
        }
    }
    return false;
}

void TrackedFileConfig::appendName(Span name)
{
    m_heap.reserve(m_heap.size() + 2 * name.length);
    appendNameTo(m_heap, chars(name), name.length);
}

void TrackedFileConfig::compactIfWasteful()
{
    if (m_garbage < 16 * 1024 || m_garbage < m_heap.size() / 2) {
        return;
    }
    std::wstring heap;
    heap.reserve(m_heap.size() - m_garbage + 64);
    const auto keep = [&](Span& s) {
        const size_t at = heap.size();
        heap.append(m_heap, s.at, s.length);
        s.at = at;
    };
    for (int i = m_head; i != -1; i = m_lines[i].next) {
        keep(m_lines[i].text);
    }
    for (const auto& block : m_blocks) {
        for (size_t i = 0; i < GROUP_BLOCK; ++i) {
            Group& g = block[i];
            if (g.deleted) {
                continue;
            }
            keep(g.name);
            for (Entry& e : g.entries) {
                keep(e.name);
                keep(e.value);
            }
        }
    }
    m_heap.swap(heap);
    m_garbage = 0;
}

void TrackedFileConfig::save(std::string& utf8) const
{
    utf8.clear();
    size_t size = 0;
    for (int i = m_head; i != -1; i = m_lines[i].next) {
        size += m_lines[i].text.length + 1;
    }
    utf8.reserve(size + size / 8);
    for (int i = m_head; i != -1; i = m_lines[i].next) {
        appendUtf8(utf8, chars(m_lines[i].text), m_lines[i].text.length);
        utf8 += '\n';
    }
}

int TrackedFileConfig::insertLine(Span text, int after)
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
    l.text = text;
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

void TrackedFileConfig::removeLine(int first)
{
    for (int line = first, more = -1; line != -1; line = more) {
        more = m_lines[line].more;
        Line& l = m_lines[line];
        dropped(l.text);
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
        // to the head, where there is no line left to follow. (The toolkit goes
        // on using the line it freed, and loses what it writes next.)
        if (m_root->line == line) {
            m_root->line = -1;
        }
        l = Line();
        l.next = m_free;
        m_free = line;
    }
}

wxString TrackedFileConfig::fullName(const Group& group) const
{
    size_t length = 0;
    for (const Group* g = &group; g->parent; g = g->parent) {
        length += g->name.length + 1;
    }
    wxString out(L'/', length);
    for (const Group* g = &group; g->parent; g = g->parent) {
        length -= g->name.length + 1;
        const wxChar* name = chars(g->name);
        for (size_t i = 0; i < g->name.length; ++i) {
            out[length + 1 + i] = name[i];
        }
    }
    return out;
}

int TrackedFileConfig::groupLine(Group& group)
{
    if (group.line == -1 && group.parent) {
        const wxString full = fullName(group);
        const int after = lastGroupLine(*group.parent);
        m_heap.reserve(m_heap.size() + 2 * full.length() + 4);
        const size_t at = m_heap.size();
        m_heap += '[';
        appendNameTo(m_heap, full.wx_str() + 1, full.length() - 1);
        m_heap += ']';
        group.line = insertLine(Span{at, m_heap.size() - at}, after);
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
        wxLogWarning("settings key %s is read only, not changed", wxString(chars(entry.name), entry.name.length));
        return;
    }
    if (entry.hasValue && value.length() == entry.value.length &&
        wmemcmp(value.wx_str(), chars(entry.value), value.length()) == 0) {
        return;
    }
    // The line goes after the group's last key, which may give the group
    // its header first.
    const int after = entry.line == -1 ? lastEntryLine(group) : -1;
    entry.hasValue = true;
    dropped(entry.value);
    entry.value = append(value);
    m_heap.reserve(m_heap.size() + 2 * (entry.name.length + value.length()) + 4);
    const size_t at = m_heap.size();
    appendName(entry.name);
    m_heap += '=';
    appendValueTo(m_heap, value.wx_str(), value.length());
    const Span text{at, m_heap.size() - at};
    if (entry.line != -1) {
        dropped(m_lines[entry.line].text);
        m_lines[entry.line].text = text;
    } else {
        entry.line = insertLine(text, after);
        setLastEntry(group, entry.line);
    }
}

TrackedFileConfig::Group* TrackedFileConfig::resolve(const wxChar* chars, size_t size, bool create, bool* existed)
{
    if (existed) {
        *existed = true;
    }
    if (size == 0) {
        m_resolved.clear();
        return m_root;
    }
    if (plainPath(chars, size)) {
        m_resolved.assign(chars, size);
    } else {
        buildPath(chars, size);
    }
    return walk(create, existed);
}

void TrackedFileConfig::buildPath(const wxChar* chars, size_t size)
{
    // Built in place, as the toolkit splits a path: empty parts count for
    // nothing, ".." goes up, and "." is dropped but what follows it joins
    // on ("a/./b" is "a/.b").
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
    if (chars[0] != '/') {
        feed(m_path.wx_str(), m_path.length());
        close(false);
    }
    feed(chars, size);
    close(true);
}

TrackedFileConfig::Group* TrackedFileConfig::walk(bool create, bool* existed)
{
    Group* group = m_root;
    const wxChar* o = m_resolved.wx_str();
    const size_t length = m_resolved.length();
    const auto nameOf = NameIn{m_heap};
    for (size_t i = 0; i < length;) {
        const auto* slash = static_cast<const wxChar*>(wmemchr(o + i + 1, '/', length - i - 1));
        const size_t j = slash ? static_cast<size_t>(slash - o) : length;
        const Name name(o + i + 1, j - i - 1);
        if (Group** found = findByName(group->groups, name, nameOf)) {
            group = *found;
        } else if (!create) {
            return nullptr;
        } else {
            if (existed) {
                *existed = false;
            }
            Group* added = newGroup(append(name.chars, name.length), group);
            const size_t at = insertAt(group->groups, name, nameOf);
            group->groups.insert(group->groups.begin() + static_cast<std::ptrdiff_t>(at), added);
            group = added;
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
    const Group* group = m_current->groups[static_cast<size_t>(index++)];
    name.assign(chars(group->name), group->name.length);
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
    const Entry& entry = m_current->entries[static_cast<size_t>(index++)];
    name.assign(chars(entry.name), entry.name.length);
    return true;
}

namespace {
template <typename G>
size_t countBelow(const G& group, bool entries)
{
    size_t n = entries ? group.entries.size() : group.groups.size();
    for (const auto* sub : group.groups) {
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
    const wxChar* text = name.wx_str();
    const size_t slash = name.rfind('/');
    const Group* group = m_current;
    Name key(name);
    if (slash != wxString::npos) {
        group = const_cast<TrackedFileConfig*>(this)->resolve(text, slash == 0 ? 1 : slash, false);
        key = Name(text + slash + 1, name.length() - slash - 1);
    }
    return group && findByName(group->entries, key, NameIn{m_heap}) != nullptr;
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
    const Entry* entry = findByName(group.entries, name, NameIn{m_heap});
    if (!entry) {
        return false;
    }
    value->assign(chars(entry->value), entry->value.length);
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
    compactIfWasteful();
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
    Entry* entry = findByName(group.entries, name, NameIn{m_heap});
    if (!entry) {
        entry = &addEntry(group, append(name));
    }
    if (!entry->hasValue || entry->value.length != value.length() ||
        wmemcmp(chars(entry->value), value.wx_str(), value.length()) != 0) {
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
    Entry* entry = findByName(group.entries, name, NameIn{m_heap});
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
    dropped(entry->name);
    dropped(entry->value);
    group.entries.erase(group.entries.begin() + (entry - group.entries.data()));
    return true;
}

void TrackedFileConfig::deleteSubgroup(Group& parent, Group* group)
{
    for (const Entry& e : group->entries) {
        if (e.line != -1) {
            removeLine(e.line);
        }
        dropped(e.name);
        dropped(e.value);
    }
    while (!group->groups.empty()) {
        deleteSubgroup(*group, group->groups.front());
    }
    const int line = group->line;
    if (line != -1) {
        if (group == parent.lastGroup) {
            // The new last subgroup is the nearest one whose header is above.
            parent.lastGroup = nullptr;
            for (int l = m_lines[line].prev; l != -1 && !parent.lastGroup; l = m_lines[l].prev) {
                for (Group* sub : parent.groups) {
                    if (sub->line == l) {
                        parent.lastGroup = sub;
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
        if (*it == group) {
            parent.groups.erase(it);
            break;
        }
    }
    dropped(group->name);
    // Its slot stays unused: nothing points at it any more.
    group->deleted = true;
    group->entries = std::vector<Entry>();
    group->groups = std::vector<Group*>();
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
    Group** found = findByName(m_current->groups, path.Name(), NameIn{m_heap});
    if (!found) {
        return false;
    }
    deleteSubgroup(*m_current, *found);
    path.UpdateIfDeleted();
    return true;
}

bool TrackedFileConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    ++m_changes;
    compactIfWasteful();
    Group& group = *m_current;
    const auto nameOf = NameIn{m_heap};
    const Entry* entry = findByName(group.entries, oldName, nameOf);
    if (!entry || findByName(group.entries, newName, nameOf)) {
        return false;
    }
    const wxString value(chars(entry->value), entry->value.length);
    if (!deleteEntry(group, oldName)) {
        return false;
    }
    Entry& renamed = addEntry(group, append(newName));
    setValue(group, renamed, value);
    return true;
}

void TrackedFileConfig::updateGroupLines(Group& group)
{
    const int line = groupLine(group);
    if (line != -1) {
        // As the toolkit writes it here: the name as it is, not escaped.
        const wxString header = L"[" + fullName(group).Mid(1) + L"]";
        for (int l = line; l != -1; l = m_lines[l].more) {
            dropped(m_lines[l].text);
            m_lines[l].text = append(header);
        }
    }
    for (Group* sub : group.groups) {
        updateGroupLines(*sub);
    }
}

bool TrackedFileConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    ++m_changes;
    compactIfWasteful();
    Group& parent = *m_current;
    const auto nameOf = NameIn{m_heap};
    Group** found = findByName(parent.groups, oldName, nameOf);
    if (!found || findByName(parent.groups, newName, nameOf)) {
        return false;
    }
    Group* group = *found;
    parent.groups.erase(parent.groups.begin() + (found - parent.groups.data()));
    dropped(group->name);
    group->name = append(newName);
    const size_t at = insertAt(parent.groups, newName, nameOf);
    parent.groups.insert(parent.groups.begin() + static_cast<std::ptrdiff_t>(at), group);
    updateGroupLines(*group);
    return true;
}

bool TrackedFileConfig::DeleteAll()
{
    ++m_changes;
    m_lines.clear();
    m_head = m_tail = m_free = -1;
    m_heap.clear();
    m_garbage = 0;
    m_repeats = false;
    m_blocks.clear();
    m_used = 0;
    m_root = m_current = newGroup(Span(), nullptr);
    m_path.clear();
    return true;
}
