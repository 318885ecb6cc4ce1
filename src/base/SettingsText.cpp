#include "base/SettingsText.h"

#include <wx/wxcrt.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// What wxString::Trim takes off a key's end.
bool isTrailingSpace(wchar_t c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Lower case as the C library gives it for the current locale, asked once
// per ASCII character of one check: names are mostly ASCII, and the
// library's case folding was half of the check's time.
class Lower
{
public:
    wchar_t operator()(wchar_t c)
    {
        if (static_cast<unsigned long>(c) >= 128) {
            return static_cast<wchar_t>(wxTolower(c));
        }
        wchar_t& known = m_ascii[c];
        if (known == 0) {
            known = static_cast<wchar_t>(wxTolower(c));
        }
        return known;
    }

private:
    wchar_t m_ascii[128] = {};
};

// The group a header opens, as groupPath resolves it from the root, in
// lower case, appended to paths: "/" for the root. The header's name has
// its backslash escapes resolved first, so an escaped "/" still divides.
void appendGroupPath(const wchar_t* raw, size_t length, std::wstring& name, std::wstring& paths, Lower& lower)
{
    name.clear();
    for (size_t i = 0; i < length; ++i) {
        if (raw[i] == '\\' && ++i == length) {
            break;
        }
        name += lower(raw[i]);
    }
    const size_t at = paths.size();
    for (size_t i = 0; i < name.length();) {
        size_t end = name.find('/', i);
        if (end == std::wstring::npos) {
            end = name.length();
        }
        const size_t n = end - i;
        if (n == 2 && name[i] == '.' && name[i + 1] == '.') {
            const size_t cut = paths.rfind('/');
            if (cut != std::wstring::npos && cut >= at) {
                paths.erase(cut);
            }
        } else if (n != 0 && (n != 1 || name[i] != '.')) {
            paths += '/';
            paths.append(name, i, n);
        }
        i = end + 1;
    }
    if (paths.size() == at) {
        paths += '/';
    }
}

} // namespace

bool SettingsText::hasRepeats(const wxString& text)
{
    // Read on every settings load: the lines are walked in place, and a key
    // is kept with the number of its group rather than the group's name.
    // The string's own characters, not a copy of them.
    const std::wstring_view whole(text.wc_str(), text.length());
    // Every group opened or above one opened, in one buffer: each is kept
    // as its place there, sorted by name.
    struct Span
    {
        size_t start;
        size_t length;
    };
    std::wstring paths = L"/";
    std::vector<Span> groups{{0, 1}};
    std::wstring header; // a header's name, reused
    Lower lower;
    const auto view = [&paths](const Span& g) { return std::wstring_view(paths.data() + g.start, g.length); };
    const auto byName = [&view](const Span& a, const Span& b) { return view(a) < view(b); };
    // Every key's name, unescaped and in lower case, goes into one buffer;
    // the keys are compared once sorted.
    struct Key
    {
        size_t group;
        size_t start;
        size_t length;
    };
    std::vector<Key> keys;
    std::wstring names;
    size_t group = 0; // the root; each group header found gets the next number
    size_t next = 0;
    for (size_t from = 0; from <= whole.length();) {
        size_t to = whole.find_first_of(L"\r\n", from);
        if (to == std::wstring_view::npos) {
            to = whole.length();
        }
        // The parser reads a line as a C string.
        const wchar_t* line = whole.data() + from;
        const size_t length = static_cast<size_t>(std::find(line, whole.data() + to, L'\0') - line);
        from = to + 1;
        size_t start = 0;
        while (start < length && isSpace(line[start])) {
            ++start;
        }
        if (start == length || line[start] == ';' || line[start] == '#') {
            continue;
        }
        size_t end = start + 1;
        if (line[start] == '[') {
            while (end < length && line[end] != ']') {
                end += line[end] == '\\' ? 2 : 1;
            }
            if (end >= length) {
                continue; // not a header: the parser skips it
            }
            // Group and key names match whatever their case.
            const size_t at = paths.size();
            appendGroupPath(line + start + 1, end - start - 1, header, paths, lower);
            Span path{at, paths.size() - at};
            auto it = std::lower_bound(groups.begin(), groups.end(), path, byName);
            if (it != groups.end() && view(*it) == view(path)) {
                return true;
            }
            // Opening "a/b" makes "a" too.
            while (path.length > 0) {
                it = std::lower_bound(groups.begin(), groups.end(), path, byName);
                if (it == groups.end() || view(*it) != view(path)) {
                    groups.insert(it, path);
                }
                const size_t slash = view(path).rfind('/');
                path.length = slash == std::wstring_view::npos ? 0 : slash;
            }
            group = ++next;
            continue;
        }
        end = start;
        while (end < length && line[end] != '=') {
            end += line[end] == '\\' ? 2 : 1;
        }
        if (end >= length) {
            continue; // no "=": the parser skips the line
        }
        while (end > start && isTrailingSpace(line[end - 1])) {
            --end;
        }
        const size_t at = names.size();
        for (size_t i = start; i < end; ++i) {
            if (line[i] == '\\' && ++i == end) {
                break;
            }
            names += lower(line[i]);
        }
        keys.push_back({group, at, names.size() - at});
    }
    const auto name = [&names](const Key& k) { return std::wstring_view(names.data() + k.start, k.length); };
    std::sort(keys.begin(), keys.end(), [&name](const Key& a, const Key& b) {
        return a.group != b.group ? a.group < b.group : name(a) < name(b);
    });
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].group == keys[i - 1].group && name(keys[i]) == name(keys[i - 1])) {
            return true;
        }
    }
    return false;
}

wxString SettingsText::groupPath(const wxString& current, const wxString& path)
{
    // Built in one string: stores resolve a path on every path change.
    wxString out;
    const auto add = [&out](const wxString& from, bool resolveDots) {
        const size_t n = from.length();
        for (size_t i = 0; i < n;) {
            if (from[i] == '/') {
                ++i;
                continue;
            }
            size_t end = from.find('/', i);
            if (end == wxString::npos) {
                end = n;
            }
            const size_t length = end - i;
            if (resolveDots && length == 2 && from[i] == '.' && from[i + 1] == '.') {
                const size_t cut = out.rfind('/');
                if (cut != wxString::npos) {
                    out.erase(cut);
                }
            } else if (!resolveDots || length != 1 || from[i] != '.') {
                out += '/';
                out.append(from, i, length);
            }
            i = end;
        }
    };
    if (!path.StartsWith(L"/")) {
        add(current, false);
    }
    add(path, true);
    return out.empty() ? wxString(L"/") : out;
}
